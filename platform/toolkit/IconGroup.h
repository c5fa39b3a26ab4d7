#pragma once

#include "core/Resources.h"

#include <cstdint>
#include <vector>

// One image of an icon, decoded to straight (not premultiplied) RGBA, 8 bits a channel, rows
// top to bottom.
struct TIconImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};

// One entry of an icon group's directory.
struct TIconDirEntry {
    int Width = 0;  // 256 where the directory writes 0
    int Height = 0; // likewise
    int ColorCount = 0;
    int Planes = 0;
    int BitCount = 0;
    std::uint32_t BytesInRes = 0;
    std::uint16_t Id = 0; // the number of the RT_ICON resource holding the image
};

// Reads an icon group directory. Throws EInvalidGraphic when it is truncated or malformed.
[[nodiscard]] std::vector<TIconDirEntry> ReadIconDirectory(TResourceBytes Group);

// Decodes one RT_ICON resource: a PNG, or a bitmap with a 40-byte info header, a doubled height
// and a 1-bit mask (32 bits a pixel; where every alpha byte is 0 the mask gives transparency).
// Throws EInvalidGraphic on anything it cannot decode.
[[nodiscard]] TIconImage DecodeIconImage(TResourceBytes Image);

// Loads every image that the group resource Name lists, looking each up with FindResource.
// Returns no images when the group does not exist; throws EInvalidGraphic when it is malformed
// or an image it lists is missing.
[[nodiscard]] std::vector<TIconImage> LoadIconGroup(std::string_view Name);
