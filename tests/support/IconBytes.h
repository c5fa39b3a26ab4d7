#pragma once

#include "core/Exceptions.h"
#include "core/Resources.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Builders for the bytes of icon resources, and a check that damaged copies are rejected.

using TBytes = std::vector<std::uint8_t>;

inline void PutU16(TBytes& Bytes, std::uint32_t Value) {
    Bytes.push_back(static_cast<std::uint8_t>(Value));
    Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

inline void PutU32(TBytes& Bytes, std::uint32_t Value) {
    PutU16(Bytes, Value & 0xffff);
    PutU16(Bytes, Value >> 16);
}

inline void SetU32(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes[At++] = static_cast<std::uint8_t>(Value >> Shift);
}

struct TEntry {
    int Width; // written as 0 when 256
    int Height;
    std::uint32_t BytesInRes;
    std::uint16_t Id;
};

inline TBytes MakeDirectory(const std::vector<TEntry>& Entries) {
    TBytes Bytes;
    PutU16(Bytes, 0);
    PutU16(Bytes, 1);
    PutU16(Bytes, static_cast<std::uint32_t>(Entries.size()));
    for (const TEntry& Entry : Entries) {
        Bytes.push_back(static_cast<std::uint8_t>(Entry.Width == 256 ? 0 : Entry.Width));
        Bytes.push_back(static_cast<std::uint8_t>(Entry.Height == 256 ? 0 : Entry.Height));
        Bytes.push_back(0);
        Bytes.push_back(0);
        PutU16(Bytes, 1);
        PutU16(Bytes, 32);
        PutU32(Bytes, Entry.BytesInRes);
        PutU16(Bytes, Entry.Id);
    }
    return Bytes;
}

// An icon bitmap of Width x Height pixels: BGRA rows bottom-up, then the mask rows bottom-up.
inline TBytes MakeBitmap(int Width, int Height, const TBytes& BgraBottomUp, const TBytes& MaskBottomUp) {
    TBytes Bytes;
    PutU32(Bytes, 40);
    PutU32(Bytes, static_cast<std::uint32_t>(Width));
    PutU32(Bytes, static_cast<std::uint32_t>(2 * Height));
    PutU16(Bytes, 1);
    PutU16(Bytes, 32);
    for (int Field = 0; Field < 6; ++Field)
        PutU32(Bytes, 0);
    Bytes.insert(Bytes.end(), BgraBottomUp.begin(), BgraBottomUp.end());
    Bytes.insert(Bytes.end(), MaskBottomUp.begin(), MaskBottomUp.end());
    return Bytes;
}

// A 2x2 bitmap whose pixels all differ: the top row is stored second.
inline const TBytes TwoByTwoBgra = {
    0x10, 0x20, 0x30, 0x40, 0x11, 0x21, 0x31, 0x41, // bottom row: left, right
    0x12, 0x22, 0x32, 0xff, 0x13, 0x23, 0x33, 0x01, // top row: left, right
};
// The mask is ignored while any alpha byte is set; rows are padded to four bytes.
inline const TBytes TwoByTwoMask = {0xc0, 0, 0, 0, 0x00, 0, 0, 0};
// What the bitmap decodes to: RGBA, top row first.
inline const TBytes TwoByTwoBitmapRgba = {
    0x32, 0x22, 0x12, 0xff, 0x33, 0x23, 0x13, 0x01, // top row
    0x30, 0x20, 0x10, 0x40, 0x31, 0x21, 0x11, 0x41, // bottom row
};

inline TBytes TwoByTwoBitmap() {
    return MakeBitmap(2, 2, TwoByTwoBgra, TwoByTwoMask);
}

// Registers MAINICON listing Bitmap (1x1) as image 7 and then Png (2x2) as image 3: the directory's
// order, not the numbers', is the images' order.
inline void RegisterBitmapThenPng(const TBytes& Bitmap, const TBytes& Png) {
    RegisterResource(RT_GROUP_ICON, "MAINICON",
                     MakeDirectory({{1, 1, static_cast<std::uint32_t>(Bitmap.size()), 7},
                                    {2, 2, static_cast<std::uint32_t>(Png.size()), 3}}));
    RegisterResource(RT_ICON, "3", Png);
    RegisterResource(RT_ICON, "7", Bitmap);
}

// One way of damaging valid bytes, and a word the resulting error must mention.
struct TDamage {
    const char* What;
    std::function<void(TBytes&)> Damage;
    const char* Mentions;
};

// Faults of a PNG's header and chunks that are found before it is decoded; the IHDR is the first
// chunk, so its fields are at the same places in every PNG.
inline const TDamage PngHeaderDamage[] = {
    {"signature only", [](TBytes& B) { B.resize(8); }, "IHDR"},
    {"no IHDR first", [](TBytes& B) { B[12] = 'X'; }, "IHDR"},
    {"width 257",
     [](TBytes& B) {
         B[18] = 1;
         B[19] = 1;
     },
     "width"},
    {"huge height", [](TBytes& B) { B[20] = 0x7f; }, "height"},
    {"zero width", [](TBytes& B) { B[19] = 0; }, "width"},
    {"no IEND", [](TBytes& B) { B.erase(B.end() - 12, B.end()); }, "cut short"},
};

// Each damaged copy of Valid must be rejected by Read with EInvalidGraphic naming the fault.
template <typename TRead>
void ExpectEachRejected(const TBytes& Valid, std::span<const TDamage> Cases, TRead Read) {
    for (const TDamage& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TBytes Damaged = Valid;
        Case.Damage(Damaged);
        try {
            (void)Read(Damaged);
            ADD_FAILURE() << "read without an error";
        } catch (const EInvalidGraphic& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Mentions), std::string::npos) << Error.what();
        }
    }
}

// Calls Check on every prefix of Valid and on copies with each byte set to a few telling values.
template <typename TCheck> void ForEachCutAndDamagedCopy(const TBytes& Valid, TCheck Check) {
    for (std::size_t Length = 0; Length < Valid.size(); ++Length) {
        SCOPED_TRACE(Length);
        Check(std::span<const std::uint8_t>(Valid).first(Length));
    }
    for (std::size_t At = 0; At < Valid.size(); ++At) {
        for (std::uint8_t Value : {0x00, 0x7f, 0x80, 0xff}) {
            SCOPED_TRACE(At);
            TBytes Damaged = Valid;
            Damaged[At] = Value;
            Check(std::span<const std::uint8_t>(Damaged));
        }
    }
}
