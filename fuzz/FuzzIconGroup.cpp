// Reads arbitrary bytes as an icon group directory and decodes them as an icon image. Both may
// reject them only with EInvalidGraphic, and what they accept must be within an icon's limits.

#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "toolkit/IconGroup.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int MaxSide = 256;

bool IsSide(int Side) {
    return Side >= 1 && Side <= MaxSide;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // GLib and GdkPixbuf report misuse, such as a loader dropped without being closed, only as a
    // critical or a warning on the terminal; here it stops the run.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    return 0;
}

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

    const auto Image = FuzzOnly<EInvalidGraphic>("DecodeIconImage", [&] { return DecodeIconImage(Bytes); });
    if (Image) {
        FuzzCheck(IsSide(Image->Width) && IsSide(Image->Height),
                  "a decoded image's size is outside 1 to 256");
        FuzzCheck(Image->Rgba.size() ==
                      static_cast<std::size_t>(Image->Width) * static_cast<std::size_t>(Image->Height) * 4,
                  "a decoded image's pixels do not match its size");
    }
    return 0;
}
