// Reads arbitrary bytes as an icon group directory and as an icon image: its header, and the
// pixels when it is a bitmap. Each may reject them only with EInvalidGraphic, and what they accept
// must be within an icon's limits. A bitmap is decoded into memory of exactly the size the header
// asks for, so that AddressSanitizer sees any write beyond it.

#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "core/IconGroup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int MaxSide = 256;

bool IsSide(int Side) {
    return Side >= 1 && Side <= MaxSide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const TResourceBytes Bytes(Data, Size);

    const auto Directory =
        FuzzOnly<EInvalidGraphic>("ReadIconDirectory", [&] { return ReadIconDirectory(Bytes); });
    if (Directory) {
        FuzzCheck(!Directory->empty() && Size == 6 + 14 * Directory->size(),
                  "the directory's entry count does not match its size");
        for (const TIconDirEntry& Entry : *Directory)
            FuzzCheck(IsSide(Entry.Width) && IsSide(Entry.Height),
                      "a directory entry's size is outside 1 to 256");
    }

    const auto Header =
        FuzzOnly<EInvalidGraphic>("ReadIconImageHeader", [&] { return ReadIconImageHeader(Bytes); });
    if (Header)
        FuzzCheck(IsSide(Header->Width) && IsSide(Header->Height), "an image's size is outside 1 to 256");

    // Rows padded by a few bytes, as a toolkit's pixel memory may be.
    const std::size_t Stride = Header ? static_cast<std::size_t>(Header->Width) * 4 + Size % 8 : 0;
    std::vector<std::uint8_t> Pixels(Header ? IconPixelBytes(*Header, Stride) : 0);
    const auto Decoded = FuzzOnly<EInvalidGraphic>("DecodeIconBitmap", [&] {
        DecodeIconBitmap(Bytes, Pixels, Stride);
        return true;
    });
    FuzzCheck(Decoded.has_value() == (Header && Header->Kind == TIconImageKind::Bitmap),
              "the bitmap decoder and the header reader disagree on whether the bytes are a bitmap");
    return 0;
}
