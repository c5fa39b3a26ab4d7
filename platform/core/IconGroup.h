#pragma once

#include "core/Resources.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// An icon group resource and its images, read as far as it can be without a toolkit: the group's
// directory, each image's header, and the pixels of the bitmap images. Decoding the PNG images
// and handing the pictures to a toolkit is the toolkit side's job.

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

enum class TIconImageKind { Png, Bitmap };

// What the header of an icon image says, once it has been checked.
struct TIconImageHeader {
    TIconImageKind Kind = TIconImageKind::Bitmap;
    int Width = 0;
    int Height = 0;
};

// One image of a group as FindIconGroup found it. Data stays valid until UnregisterResources.
struct TIconGroupImage {
    TIconDirEntry Entry;
    TIconImageHeader Header;
    TResourceBytes Data;
};

// Reads an icon group directory. Throws EInvalidGraphic when it is truncated or malformed.
[[nodiscard]] std::vector<TIconDirEntry> ReadIconDirectory(TResourceBytes Group);

// Checks one RT_ICON resource as far as that is possible without decoding it: a PNG's IHDR with
// its size and its chunks up to IEND; a bitmap's 40-byte header (32 bits a pixel, uncompressed,
// height doubled for the 1-bit mask) and that its pixels and mask are all there. Sides are 1 to
// 256 pixels. Throws EInvalidGraphic on anything else.
[[nodiscard]] TIconImageHeader ReadIconImageHeader(TResourceBytes Image);

// The bytes DecodeIconBitmap writes for an image of Header's size whose rows are Stride apart:
// the last row is not padded.
[[nodiscard]] std::size_t IconPixelBytes(const TIconImageHeader& Header, std::size_t Stride);

// Decodes a bitmap icon image to straight (not premultiplied) RGBA, 8 bits a channel, rows top to
// bottom, into Pixels, whose rows start Stride bytes apart. Where every alpha byte is 0 the mask
// gives the transparency. Throws EInvalidGraphic as ReadIconImageHeader does, also for a PNG, and
// std::length_error when Stride or Pixels are too small for the image.
void DecodeIconBitmap(TResourceBytes Image, std::span<std::uint8_t> Pixels, std::size_t Stride);

// Finds the group resource Name with FindResource, and every image it lists, each checked with
// ReadIconImageHeader against the size its entry gives. Returns no images when the group does not
// exist; throws EInvalidGraphic naming the group when it is malformed or an image it lists is
// missing or malformed.
[[nodiscard]] std::vector<TIconGroupImage> FindIconGroup(std::string_view Name);
