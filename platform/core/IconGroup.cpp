/*
 * Turns the bytes of an icon group resource into checked image descriptions, and bitmap images
 * into RGBA pixels. FindIconGroup looks up the group, has ReadIconDirectory list its entries, then
 * passes each image through ReadIconImageHeader, which picks the PNG or the bitmap checks by
 * signature. DecodeIconBitmap runs the same bitmap checks itself through ReadBitmapLayout, so it
 * needs no earlier call. Lengths are checked before the reads that depend on them, and malformed
 * data ends in EInvalidGraphic through ThrowInvalid.
 */
#include "core/IconGroup.h"

#include "core/Exceptions.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Fields are read by byte offset, not through a struct, so alignment and padding do not matter.
constexpr std::size_t DirectoryHeaderSize = 6;
constexpr std::size_t DirectoryEntrySize = 14;
constexpr std::size_t BitmapHeaderSize = 40;
constexpr int MaxIconSide = 256;
constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Little-endian fields; the caller has checked that the bytes are there.
std::uint16_t ReadU16(TResourceBytes Bytes, std::size_t At) {
    return static_cast<std::uint16_t>(Bytes[At] | (Bytes[At + 1] << 8));
}

std::uint32_t ReadU32(TResourceBytes Bytes, std::size_t At) {
    // Each byte is widened before its shift, so a high byte of 0x80 or more stays in unsigned
    // arithmetic.
    return static_cast<std::uint32_t>(Bytes[At]) | (static_cast<std::uint32_t>(Bytes[At + 1]) << 8) |
           (static_cast<std::uint32_t>(Bytes[At + 2]) << 16) |
           (static_cast<std::uint32_t>(Bytes[At + 3]) << 24);
}

std::int32_t ReadI32(TResourceBytes Bytes, std::size_t At) {
    return static_cast<std::int32_t>(ReadU32(Bytes, At));
}

std::uint32_t ReadBigEndianU32(TResourceBytes Bytes, std::size_t At) {
    return (static_cast<std::uint32_t>(Bytes[At]) << 24) | (static_cast<std::uint32_t>(Bytes[At + 1]) << 16) |
           (static_cast<std::uint32_t>(Bytes[At + 2]) << 8) | static_cast<std::uint32_t>(Bytes[At + 3]);
}

bool IsPng(TResourceBytes Image) {
    return Image.size() >= sizeof PngSignature &&
           std::memcmp(Image.data(), PngSignature, sizeof PngSignature) == 0;
}

[[noreturn]] void ThrowInvalid(const std::string& Message) {
    throw EInvalidGraphic(Message);
}

// Value is 64 bits wide so that PNG's unsigned and the bitmap's signed sides both fit: a PNG width
// of 0xFFFFFFFF is reported as 4294967295, not as -1.
void CheckSide(const char* What, std::int64_t Value) {
    if (Value < 1 || Value > MaxIconSide)
        ThrowInvalid(std::string("The icon image's ") + What + " of " + std::to_string(Value) +
                     " pixels is outside 1 to " + std::to_string(MaxIconSide) + ".");
}

// Walks the chunks up to IEND. The PNG loader hands back a partly decoded picture without
// complaint when the data stops early, so a cut-off image has to be caught here.
void CheckPngIsWhole(TResourceBytes Image) {
    // At never passes the end: the caller has made sure of the signature, and each step covers a
    // chunk already found to fit.
    std::size_t At = sizeof PngSignature;
    for (;;) {
        // A chunk is its length, its type, its data and a checksum.
        if (Image.size() - At < 12 || ReadBigEndianU32(Image, At) > Image.size() - At - 12)
            ThrowInvalid("The PNG icon image is cut short before its IEND chunk.");
        if (std::memcmp(Image.data() + At + 4, "IEND", 4) == 0)
            return;
        // 12 is the length, type and checksum, 4 bytes each. An empty chunk still moves At
        // forward, so the loop ends.
        At += 12 + ReadBigEndianU32(Image, At);
    }
}

TIconImageHeader ReadPngHeader(TResourceBytes Image) {
    // The size is checked before anything decodes the image, so that a damaged or hostile image
    // cannot make a decoder allocate a huge pixel buffer. The first chunk of a PNG is always a
    // 13-byte IHDR.
    constexpr std::size_t IhdrEnd = 8 + 8 + 8;
    // The 24 bytes are the signature, the chunk's length and type, and the two sides, which covers
    // every fixed offset read below.
    if (Image.size() < IhdrEnd || ReadBigEndianU32(Image, 8) != 13 ||
        std::memcmp(Image.data() + 12, "IHDR", 4) != 0)
        ThrowInvalid("The PNG icon image has no IHDR chunk after its signature.");
    const std::uint32_t Width = ReadBigEndianU32(Image, 16);
    const std::uint32_t Height = ReadBigEndianU32(Image, 20);
    CheckSide("width", Width);
    CheckSide("height", Height);
    CheckPngIsWhole(Image);
    return {TIconImageKind::Png, static_cast<int>(Width), static_cast<int>(Height)};
}

// The layout of a checked bitmap's pixels and mask.
struct TBitmapLayout {
    std::size_t Width;
    std::size_t Height;
    std::size_t PixelBytes;
    std::size_t MaskStride;
};

TBitmapLayout ReadBitmapLayout(TResourceBytes Image) {
    if (Image.size() < BitmapHeaderSize)
        ThrowInvalid("The icon bitmap is " + std::to_string(Image.size()) +
                     " bytes long, shorter than its 40-byte header.");
    const std::uint32_t HeaderSize = ReadU32(Image, 0);
    const std::int32_t Width = ReadI32(Image, 4);
    const std::int32_t DoubledHeight = ReadI32(Image, 8);
    const std::uint16_t Planes = ReadU16(Image, 12);
    const std::uint16_t BitCount = ReadU16(Image, 14);
    const std::uint32_t Compression = ReadU32(Image, 16);

    // The pixels are taken to start 40 bytes in, so a longer header variant has to be refused.
    if (HeaderSize != BitmapHeaderSize)
        ThrowInvalid("The icon bitmap's header size is " + std::to_string(HeaderSize) + ", not 40.");
    CheckSide("width", Width);
    // The header counts the rows of the colour pixels and of the mask together. A negative height
    // would mean top-down rows, which icon bitmaps never use.
    if (DoubledHeight <= 0)
        ThrowInvalid("The icon bitmap's height of " + std::to_string(DoubledHeight) + " is not positive.");
    if (DoubledHeight % 2 != 0)
        ThrowInvalid("The icon bitmap's doubled height of " + std::to_string(DoubledHeight) + " is odd.");
    // A 32x32 icon has 64 in its header: 32 rows of colour and 32 of mask.
    const std::int32_t Height = DoubledHeight / 2;
    CheckSide("height", Height);
    if (Planes != 1)
        ThrowInvalid("The icon bitmap has " + std::to_string(Planes) + " planes, not 1.");
    if (BitCount != 32)
        ThrowInvalid("The icon bitmap has " + std::to_string(BitCount) +
                     " bits a pixel; only 32 are supported.");
    if (Compression != 0)
        ThrowInvalid("The icon bitmap is compressed (method " + std::to_string(Compression) +
                     "); only uncompressed ones are supported.");

    // Both sides are at most 256 here, so none of these sizes can overflow.
    const auto W = static_cast<std::size_t>(Width);
    const auto H = static_cast<std::size_t>(Height);
    const std::size_t PixelBytes = W * H * 4;
    // A mask row has one bit a pixel, rounded up to whole 4-byte units: 48 pixels give 79 / 32 = 2
    // units, so 8 bytes. A 48x48 image thus needs 9216 bytes of pixels and 384 of mask.
    const std::size_t MaskStride = (W + 31) / 32 * 4;
    const std::size_t MaskBytes = MaskStride * H;
    const std::size_t Available = Image.size() - BitmapHeaderSize;
    if (Available < PixelBytes)
        ThrowInvalid("The icon bitmap holds " + std::to_string(Available) + " bytes of pixels; its " +
                     std::to_string(W) + "x" + std::to_string(H) + " pixels need " +
                     std::to_string(PixelBytes) + ".");
    // The check above keeps this subtraction from wrapping. Bytes beyond the mask are accepted.
    if (Available - PixelBytes < MaskBytes)
        ThrowInvalid("The icon bitmap's mask is " + std::to_string(Available - PixelBytes) +
                     " bytes long; it needs " + std::to_string(MaskBytes) + ".");
    return {W, H, PixelBytes, MaskStride};
}

} // namespace

std::vector<TIconDirEntry> ReadIconDirectory(TResourceBytes Group) {
    if (Group.size() < DirectoryHeaderSize)
        ThrowInvalid("The icon group is " + std::to_string(Group.size()) +
                     " bytes long, shorter than its 6-byte header.");
    const std::uint16_t Reserved = ReadU16(Group, 0);
    const std::uint16_t Type = ReadU16(Group, 2);
    const std::uint16_t Count = ReadU16(Group, 4);
    if (Reserved != 0)
        ThrowInvalid("The icon group's reserved field is " + std::to_string(Reserved) + ", not 0.");
    if (Type != 1)
        ThrowInvalid("The icon group's type is " + std::to_string(Type) + ", not 1 (icon).");
    if (Count == 0)
        ThrowInvalid("The icon group lists no images.");
    // Count is at most 65535, so this cannot overflow. Two images need 6 + 2 * 14 = 34 bytes.
    const std::size_t Expected = DirectoryHeaderSize + DirectoryEntrySize * Count;
    // An exact match keeps every entry read below in bounds, and refuses trailing bytes as well.
    if (Group.size() != Expected)
        ThrowInvalid("The icon group is " + std::to_string(Group.size()) +
                     " bytes long, but its image count of " + std::to_string(Count) + " needs " +
                     std::to_string(Expected) + ".");

    std::vector<TIconDirEntry> Entries;
    Entries.reserve(Count);
    for (std::size_t Index = 0; Index < Count; ++Index) {
        const std::size_t At = DirectoryHeaderSize + DirectoryEntrySize * Index;
        TIconDirEntry Entry;
        // One byte cannot hold 256, so 0 stands for it; translating it here lets FindIconGroup
        // compare the sides directly.
        Entry.Width = Group[At] == 0 ? 256 : Group[At];
        Entry.Height = Group[At + 1] == 0 ? 256 : Group[At + 1];
        Entry.ColorCount = Group[At + 2];
        Entry.Planes = ReadU16(Group, At + 4);
        Entry.BitCount = ReadU16(Group, At + 6);
        Entry.BytesInRes = ReadU32(Group, At + 8);
        Entry.Id = ReadU16(Group, At + 12);
        Entries.push_back(Entry);
    }
    return Entries;
}

TIconImageHeader ReadIconImageHeader(TResourceBytes Image) {
    if (IsPng(Image))
        return ReadPngHeader(Image);
    const TBitmapLayout Layout = ReadBitmapLayout(Image);
    return {TIconImageKind::Bitmap, static_cast<int>(Layout.Width), static_cast<int>(Layout.Height)};
}

std::size_t IconPixelBytes(const TIconImageHeader& Header, std::size_t Stride) {
    // For 16x16 with a stride of 80 this is 15 * 80 + 64 = 1264. Height must be at least 1, as in
    // every checked header, or the subtraction wraps.
    return (static_cast<std::size_t>(Header.Height) - 1) * Stride +
           static_cast<std::size_t>(Header.Width) * 4;
}

// Every check comes before the first write, so Pixels is unchanged when this throws.
void DecodeIconBitmap(TResourceBytes Image, std::span<std::uint8_t> Pixels, std::size_t Stride) {
    if (IsPng(Image))
        ThrowInvalid("The icon image is a PNG, not a bitmap.");
    const TBitmapLayout Layout = ReadBitmapLayout(Image);
    const std::size_t W = Layout.Width;
    const std::size_t H = Layout.Height;
    // This is the caller's mistake rather than bad icon data, hence the different exception type.
    // H is at least 1 by now.
    if (Stride < W * 4 || Pixels.size() < (H - 1) * Stride + W * 4)
        throw std::length_error("the pixel memory is too small for a " + std::to_string(W) + "x" +
                                std::to_string(H) + " icon image");

    const std::uint8_t* Source = Image.data() + BitmapHeaderSize;
    const std::uint8_t* Mask = Source + Layout.PixelBytes;
    // Older icons leave every alpha byte 0 and say what is transparent only in the mask.
    bool UseMask = true;
    // Alpha is the fourth byte of each pixel. A single non-zero one makes the mask count for
    // nothing in the whole image.
    for (std::size_t At = 3; At < Layout.PixelBytes; At += 4) {
        if (Source[At] != 0) {
            UseMask = false;
            break;
        }
    }

    for (std::size_t Y = 0; Y < H; ++Y) {
        // Bitmap rows run bottom to top.
        const std::size_t SourceRow = H - 1 - Y;
        // Colour rows need no padding, since 4 bytes a pixel already end on a 4-byte boundary.
        const std::uint8_t* Row = Source + SourceRow * W * 4;
        const std::uint8_t* MaskRow = Mask + SourceRow * Layout.MaskStride;
        // Out restarts from Y for each row, so padding between W * 4 and Stride is left as it was.
        std::uint8_t* Out = Pixels.data() + Y * Stride;
        for (std::size_t X = 0; X < W; ++X) {
            const std::uint8_t* Bgra = Row + X * 4;
            *Out++ = Bgra[2];
            *Out++ = Bgra[1];
            *Out++ = Bgra[0];
            if (UseMask) {
                // The leftmost pixel is the highest bit of its byte, and a set bit means
                // transparent: X = 10 reads byte 1, shifted right by 5.
                const bool Transparent = (MaskRow[X / 8] >> (7 - X % 8)) & 1;
                *Out++ = Transparent ? 0 : 255;
            } else {
                *Out++ = Bgra[3];
            }
        }
    }
}

std::vector<TIconGroupImage> FindIconGroup(std::string_view Name) {
    const std::optional<TResourceBytes> Group = FindResource(RT_GROUP_ICON, Name);
    // A missing group gives an empty result; a group that exists never does, because a directory
    // with no images is refused.
    if (!Group)
        return {};
    std::vector<TIconGroupImage> Images;
    try {
        for (const TIconDirEntry& Entry : ReadIconDirectory(*Group)) {
            // The image is looked up by its number written in decimal, so Id 7 becomes the name
            // "7".
            const std::string Id = std::to_string(Entry.Id);
            const std::optional<TResourceBytes> Data = FindResource(RT_ICON, Id);
            if (!Data)
                ThrowInvalid("Its image " + Id + " is not in the program.");
            TIconImageHeader Header;
            try {
                Header = ReadIconImageHeader(*Data);
            } catch (const EInvalidGraphic& Error) {
                // Adds the image's number; the outer handler then puts the icon's name in front,
                // so the message leads from icon to image to reason.
                ThrowInvalid("Image " + Id + ": " + Error.what());
            }
            // The directory repeats each image's size, and a disagreement rejects the whole group
            // rather than trusting either.
            if (Header.Width != Entry.Width || Header.Height != Entry.Height)
                ThrowInvalid("Its image " + Id + " is " + std::to_string(Header.Width) + "x" +
                             std::to_string(Header.Height) + " pixels, but the group says " +
                             std::to_string(Entry.Width) + "x" + std::to_string(Entry.Height) + ".");
            Images.push_back({Entry, Header, *Data});
        }
    } catch (const EInvalidGraphic& Error) {
        // One bad image fails the group: the images collected so far are dropped. Exceptions of
        // other types pass through unchanged.
        ThrowInvalid("The icon \"" + std::string(Name) + "\" cannot be loaded. " + Error.what());
    }
    return Images;
}
