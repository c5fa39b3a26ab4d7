/*
 * Tests the path from an icon group resource to pixels: reading the directory, reading an image's
 * header, decoding a bitmap, and FindIconGroup, which joins directory and images through the
 * resource registry. Valid images are built in memory, and the rejection tests damage copies of
 * them at fixed offsets and look for a telling word in the error. PNG images are only taken as far
 * as their header and chunks, while bitmaps are decoded and compared as top-down RGBA. The group
 * tests share the process-wide registry, so they clear it before and after each run.
 */
#include "core/IconGroup.h"

#include "core/Exceptions.h"
#include "support/IconBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

void PutBigEndianU32(TBytes& Bytes, std::uint32_t Value) {
    // The cast keeps the low eight bits after each shift, so 0x01020304 goes out as 1, 2, 3, 4.
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Bytes.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

void PutChunk(TBytes& Bytes, const char* Type, const TBytes& Data) {
    // The length counts the data alone, so a chunk takes 12 bytes more than its data: 4 for the
    // length, 4 for the type and 4 for the checksum.
    PutBigEndianU32(Bytes, static_cast<std::uint32_t>(Data.size()));
    Bytes.insert(Bytes.end(), Type, Type + 4);
    Bytes.insert(Bytes.end(), Data.begin(), Data.end());
    PutBigEndianU32(Bytes, 0); // the checksum, which only a decoder checks
}

// The chunks of a PNG without its picture: enough for the header to be read, not to be decoded.
TBytes MakePngChunks(std::uint32_t Width, std::uint32_t Height) {
    // The signature fills offsets 0 to 7, so IHDR starts at 8, IDAT at 33 and IEND at 48, and the
    // whole image has 60 bytes. The damage cases below rely on these offsets.
    TBytes Bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    TBytes Ihdr;
    PutBigEndianU32(Ihdr, Width);
    PutBigEndianU32(Ihdr, Height);
    Ihdr.insert(Ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits a channel, RGBA, no interlace
    PutChunk(Bytes, "IHDR", Ihdr);
    PutChunk(Bytes, "IDAT", {1, 2, 3});
    PutChunk(Bytes, "IEND", {});
    return Bytes;
}

// Decodes a bitmap into memory of exactly the size it needs, rows Padding bytes longer than the
// pixels; the padding must stay as it was.
TBytes DecodeBitmap(TResourceBytes Image, std::size_t Padding = 0) {
    const TIconImageHeader Header = ReadIconImageHeader(Image);
    const std::size_t Stride = static_cast<std::size_t>(Header.Width) * 4 + Padding;
    // The fill value 0xee makes a write into the padding show up; the buffer is sized by
    // IconPixelBytes, so a wrong size there fails the tests too.
    TBytes Pixels(IconPixelBytes(Header, Stride), 0xee);
    DecodeIconBitmap(Image, Pixels, Stride);
    TBytes Rgba;
    for (std::size_t Row = 0; Row < static_cast<std::size_t>(Header.Height); ++Row) {
        const auto Start = Pixels.begin() + static_cast<std::ptrdiff_t>(Row * Stride);
        Rgba.insert(Rgba.end(), Start, Start + Header.Width * 4);
        // The last row's padding is left out, because the buffer need not reach past the last
        // pixel.
        if (Row + 1 < static_cast<std::size_t>(Header.Height)) {
            EXPECT_EQ(TBytes(Start + Header.Width * 4, Start + static_cast<std::ptrdiff_t>(Stride)),
                      TBytes(Padding, 0xee))
                << "row " << Row << "'s padding was written";
        }
    }
    return Rgba;
}

TEST(IconDirectoryTest, ReadsEntries) {
    // An icon directory stores width and height in one byte each, with 0 standing for 256, so the
    // first entry checks that the reader turns 0 back into 256. The second uses values that differ
    // in every byte, which would expose a wrong byte order.
    TBytes Group = MakeDirectory({{256, 256, 1234, 1}, {16, 32, 0x01020304, 0xbeef}});
    // The directory header has 6 bytes and each entry 14, and the colour count is the third byte
    // of an entry: offset 22.
    Group[6 + 14 + 2] = 16; // a colour count on the second entry

    std::vector<TIconDirEntry> Entries = ReadIconDirectory(Group);
    ASSERT_EQ(Entries.size(), 2u);
    EXPECT_EQ(Entries[0].Width, 256);
    EXPECT_EQ(Entries[0].Height, 256);
    EXPECT_EQ(Entries[0].ColorCount, 0);
    EXPECT_EQ(Entries[0].Planes, 1);
    EXPECT_EQ(Entries[0].BitCount, 32);
    EXPECT_EQ(Entries[0].BytesInRes, 1234u);
    EXPECT_EQ(Entries[0].Id, 1);
    EXPECT_EQ(Entries[1].Width, 16);
    EXPECT_EQ(Entries[1].Height, 32);
    EXPECT_EQ(Entries[1].ColorCount, 16);
    EXPECT_EQ(Entries[1].BytesInRes, 0x01020304u);
    EXPECT_EQ(Entries[1].Id, 0xbeef);
}

TEST(IconDirectoryTest, RejectsMalformedDirectories) {
    // Two entries make 6 + 2 * 14 = 34 bytes. The reader wants the count to match the length
    // exactly, so a changed count fails just as a missing or an extra byte does. The case without
    // images also shortens the data to 6 bytes, so that count and length agree and only the
    // emptiness is wrong.
    const TBytes Valid = MakeDirectory({{32, 32, 100, 1}, {16, 16, 100, 2}});
    const TDamage Cases[] = {
        {"empty", [](TBytes& B) { B.clear(); }, "header"},
        {"short header", [](TBytes& B) { B.resize(5); }, "header"},
        {"reserved set", [](TBytes& B) { B[0] = 1; }, "reserved"},
        {"cursor type", [](TBytes& B) { B[2] = 2; }, "type"},
        {"no images",
         [](TBytes& B) {
             B[4] = 0;
             B.resize(6);
         },
         "no images"},
        {"count above entries", [](TBytes& B) { B[4] = 3; }, "count of 3"},
        {"count below entries", [](TBytes& B) { B[4] = 1; }, "count of 1"},
        {"truncated entry", [](TBytes& B) { B.pop_back(); }, "count of 2"},
        {"header only", [](TBytes& B) { B.resize(6); }, "count of 2"},
        {"trailing byte", [](TBytes& B) { B.push_back(0); }, "count of 2"},
    };
    ExpectEachRejected(Valid, Cases, [](const TBytes& Group) { return ReadIconDirectory(Group); });
}

TEST(IconHeaderTest, ReadsKindAndSize) {
    // Three pixels take 12 bytes, and their three mask bits are padded to a row of 4 bytes.
    const TIconImageHeader Bitmap = ReadIconImageHeader(MakeBitmap(3, 1, TBytes(12, 0), TBytes(4, 0)));
    EXPECT_EQ(Bitmap.Kind, TIconImageKind::Bitmap);
    EXPECT_EQ(Bitmap.Width, 3);
    EXPECT_EQ(Bitmap.Height, 1);

    const TIconImageHeader Png = ReadIconImageHeader(MakePngChunks(256, 7));
    EXPECT_EQ(Png.Kind, TIconImageKind::Png);
    EXPECT_EQ(Png.Width, 256);
    EXPECT_EQ(Png.Height, 7);
}

TEST(IconHeaderTest, RejectsMalformedPngHeaders) {
    const TBytes Valid = MakePngChunks(2, 2);
    const auto Read = [](const TBytes& Png) { return ReadIconImageHeader(Png); };
    ExpectEachRejected(Valid, PngHeaderDamage, Read);
    // These offsets follow from MakePngChunks: byte 11 is the low byte of IHDR's length, 13 in a
    // valid image, and byte 33 is the high byte of IDAT's length, which grows from 3 to
    // 0xff000003. Cutting 14 bytes removes the whole 12-byte IEND chunk and half of IDAT's
    // checksum.
    const TDamage Cases[] = {
        {"IHDR of another length", [](TBytes& B) { B[11] = 12; }, "IHDR"},
        {"cut in a chunk", [](TBytes& B) { B.erase(B.end() - 14, B.end()); }, "cut short"},
        {"chunk longer than the image", [](TBytes& B) { B[33] = 0xff; }, "cut short"},
    };
    ExpectEachRejected(Valid, Cases, Read);
}

TEST(IconBitmapTest, DecodesTopDownRgbaKeepingAlpha) {
    EXPECT_EQ(DecodeBitmap(TwoByTwoBitmap()), TwoByTwoBitmapRgba);
}

TEST(IconBitmapTest, DecodesIntoRowsLongerThanThePixels) {
    // Five bytes of padding give a stride of 13, which is no multiple of the pixel size, so the
    // decoder must step by the stride it is given and not by one it works out from the width.
    EXPECT_EQ(DecodeBitmap(TwoByTwoBitmap(), 5), TwoByTwoBitmapRgba);
}

TEST(IconBitmapTest, TakesAlphaFromMaskWhenEveryAlphaIsZero) {
    // Nine pixels wide, so each mask row spans two bytes padded to four, and one row high.
    TBytes Bgra;
    // Each pixel is stored as blue, green, red, alpha. Blue holds the pixel's index, so a swapped
    // or shifted pixel shows in the checks below, and the zero alpha everywhere makes the mask
    // decide.
    for (int X = 0; X < 9; ++X)
        Bgra.insert(Bgra.end(), {static_cast<std::uint8_t>(X), 0x80, 0x90, 0});
    // Transparent: pixel 0 (top bit of byte 0), pixel 7 (low bit of byte 0), pixel 8 (byte 1).
    const TBytes Mask = {0x81, 0x80, 0xff, 0xff};

    const TBytes Rgba = DecodeBitmap(MakeBitmap(9, 1, Bgra, Mask));
    ASSERT_EQ(Rgba.size(), 9u * 4);
    for (int X = 0; X < 9; ++X) {
        SCOPED_TRACE(X);
        // Red and blue have changed places against the stored order. A set mask bit gives alpha 0
        // and a clear one 255; the 0xff bytes that pad the mask row must have no effect.
        EXPECT_EQ(Rgba[X * 4 + 0], 0x90);
        EXPECT_EQ(Rgba[X * 4 + 2], X);
        EXPECT_EQ(Rgba[X * 4 + 3], (X == 0 || X == 7 || X == 8) ? 0 : 255);
    }
}

TEST(IconBitmapTest, MaskRowsRunBottomUp) {
    const TBytes Bgra(2 * 2 * 4, 0);
    // The stored first mask row is the bottom one: its left pixel is transparent.
    const TBytes Mask = {0x80, 0, 0, 0, 0x40, 0, 0, 0};

    // The second stored mask row, 0x40, belongs to the top row and marks its right pixel. The
    // alpha of pixel N, counted from the top left, is at 4 * N + 3.
    const TBytes Rgba = DecodeBitmap(MakeBitmap(2, 2, Bgra, Mask));
    ASSERT_EQ(Rgba.size(), 16u);
    EXPECT_EQ(Rgba[3], 255);  // top left
    EXPECT_EQ(Rgba[7], 0);    // top right
    EXPECT_EQ(Rgba[11], 0);   // bottom left
    EXPECT_EQ(Rgba[15], 255); // bottom right
}

TEST(IconBitmapTest, RejectsMalformedBitmaps) {
    // The valid bitmap has 64 bytes: a 40-byte header, 16 bytes of pixels from offset 40 and 8
    // bytes of mask from offset 56. The height field counts image and mask rows together, so two
    // rows are stored as 4, an odd value is an error, and 514 stands for 257 rows. In the last
    // case 256 by 256 is within the limits, but the data is far too short for it.
    const TDamage Cases[] = {
        {"empty", [](TBytes& B) { B.clear(); }, "header"},
        {"short header", [](TBytes& B) { B.resize(39); }, "header"},
        {"core header size", [](TBytes& B) { SetU32(B, 0, 12); }, "header size"},
        {"version 5 header size", [](TBytes& B) { SetU32(B, 0, 124); }, "header size"},
        {"zero width", [](TBytes& B) { SetU32(B, 4, 0); }, "width"},
        {"negative width", [](TBytes& B) { SetU32(B, 4, 0xfffffffe); }, "width"},
        {"width 257", [](TBytes& B) { SetU32(B, 4, 257); }, "width"},
        {"huge width", [](TBytes& B) { SetU32(B, 4, 0x7fffffff); }, "width"},
        {"zero height", [](TBytes& B) { SetU32(B, 8, 0); }, "height"},
        {"top-down rows", [](TBytes& B) { SetU32(B, 8, static_cast<std::uint32_t>(-4)); }, "height"},
        {"odd doubled height", [](TBytes& B) { SetU32(B, 8, 3); }, "odd"},
        {"height 257", [](TBytes& B) { SetU32(B, 8, 514); }, "height"},
        {"huge height", [](TBytes& B) { SetU32(B, 8, 0x7ffffffe); }, "height"},
        {"two planes", [](TBytes& B) { B[12] = 2; }, "planes"},
        {"24 bits", [](TBytes& B) { B[14] = 24; }, "24 bits"},
        {"8 bits", [](TBytes& B) { B[14] = 8; }, "8 bits"},
        {"bit fields", [](TBytes& B) { SetU32(B, 16, 3); }, "compressed"},
        {"pixels cut short", [](TBytes& B) { B.resize(40 + 15); }, "pixels"},
        {"no mask", [](TBytes& B) { B.resize(40 + 16); }, "mask"},
        {"mask cut short", [](TBytes& B) { B.pop_back(); }, "mask"},
        {"size too big for data",
         [](TBytes& B) {
             SetU32(B, 4, 256);
             SetU32(B, 8, 512);
         },
         "pixels"},
    };
    // The header reader finds each fault before anything is decoded, and the decoder itself too.
    ExpectEachRejected(TwoByTwoBitmap(), Cases,
                       [](const TBytes& Bitmap) { return ReadIconImageHeader(Bitmap); });
    // Room holds the largest size allowed, 256 by 256 at 4 bytes a pixel, so a rejection comes
    // from the image and not from a lack of memory.
    TBytes Room(256 * 256 * 4);
    ExpectEachRejected(TwoByTwoBitmap(), Cases, [&](const TBytes& Bitmap) {
        DecodeIconBitmap(Bitmap, Room, 256 * 4);
        return 0;
    });
}

TEST(IconBitmapTest, RefusesAPngAndMemoryTooSmall) {
    TBytes Room(64);
    // An image of the wrong kind raises EInvalidGraphic, while memory that does not fit the image
    // raises std::length_error, which keeps bad data apart from a caller's mistake.
    EXPECT_THROW(DecodeIconBitmap(MakePngChunks(2, 2), Room, 8), EInvalidGraphic);
    // Two rows of 8 bytes need 16 bytes, rows at least 8 apart.
    EXPECT_THROW(DecodeIconBitmap(TwoByTwoBitmap(), std::span(Room).first(15), 8), std::length_error);
    // A row needs 2 * 4 = 8 bytes, so a stride of 7 is refused although Room has plenty of space;
    // rows would overlap.
    EXPECT_THROW(DecodeIconBitmap(TwoByTwoBitmap(), Room, 7), std::length_error);
    EXPECT_NO_THROW(DecodeIconBitmap(TwoByTwoBitmap(), std::span(Room).first(16), 8));
}

// Every prefix and every single damaged byte of a valid image must be read or rejected cleanly,
// and a bitmap the header reader accepts must decode into the memory it asks for.
TEST(IconDecoderTest, SurvivesTruncatedAndDamagedImages) {
    const TBytes Images[] = {TwoByTwoBitmap(), MakePngChunks(2, 2)};
    for (const TBytes& Valid : Images) {
        ForEachCutAndDamagedCopy(Valid, [](TResourceBytes Image) {
            try {
                const TIconImageHeader Header = ReadIconImageHeader(Image);
                // A damaged PNG is only read as far as its header. For a bitmap the expected size
                // comes from the header just read, since a changed byte can leave a valid image of
                // another size. Any exception other than EInvalidGraphic escapes and fails the
                // test.
                if (Header.Kind == TIconImageKind::Bitmap) {
                    EXPECT_EQ(DecodeBitmap(Image).size(),
                              static_cast<std::size_t>(Header.Width) * Header.Height * 4);
                }
            } catch (const EInvalidGraphic&) {
            }
        });
    }
}

// Every test starts and ends with an empty run-time registry.
class IconGroupTest : public ::testing::Test {
protected:
    void SetUp() override { UnregisterResources(); }
    void TearDown() override { UnregisterResources(); }

    // The lookup must throw EInvalidGraphic with Mentions somewhere in its message. Returning
    // normally is recorded as a failure, and another type of exception leaves the function and
    // fails the test.
    static void ExpectFindFails(const std::string& Mentions) {
        try {
            (void)FindIconGroup("MAINICON");
            ADD_FAILURE() << "found without an error";
        } catch (const EInvalidGraphic& Error) {
            EXPECT_NE(std::string(Error.what()).find(Mentions), std::string::npos) << Error.what();
        }
    }
};

TEST_F(IconGroupTest, MissingGroupGivesNoImages) {
    // A group that is not there is no error and gives an empty list; the tests below show that a
    // group that is there but broken throws.
    EXPECT_TRUE(FindIconGroup("MAINICON").empty());
}

TEST_F(IconGroupTest, FindsImagesInDirectoryOrder) {
    const TBytes Png = MakePngChunks(2, 2);
    const TBytes Bitmap = MakeBitmap(1, 1, {1, 2, 3, 4}, {0, 0, 0, 0});
    RegisterBitmapThenPng(Bitmap, Png);

    // The images come back with ids 7 and then 3, so the order is the directory's and not that of
    // the ids.
    const std::vector<TIconGroupImage> Images = FindIconGroup("MAINICON");
    ASSERT_EQ(Images.size(), 2u);
    EXPECT_EQ(Images[0].Entry.Id, 7);
    EXPECT_EQ(Images[0].Header.Kind, TIconImageKind::Bitmap);
    EXPECT_EQ(Images[0].Header.Width, 1);
    EXPECT_EQ(TBytes(Images[0].Data.begin(), Images[0].Data.end()), Bitmap);
    // Stored blue, green, red become red, green, blue. The alpha of 4 is not zero, so it is kept
    // and the mask plays no part.
    EXPECT_EQ(DecodeBitmap(Images[0].Data), (TBytes{3, 2, 1, 4}));
    EXPECT_EQ(Images[1].Entry.Id, 3);
    EXPECT_EQ(Images[1].Header.Kind, TIconImageKind::Png);
    EXPECT_EQ(Images[1].Header.Width, 2);
    EXPECT_EQ(TBytes(Images[1].Data.begin(), Images[1].Data.end()), Png);
}

TEST_F(IconGroupTest, MissingImageIsInvalid) {
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 2, 0, 1}, {2, 2, 0, 2}}));
    // An image is registered under its id in decimal. Id 2 is left out, and the blank after it in
    // the expected text rules out a longer number such as 20.
    RegisterResource(RT_ICON, "1", TwoByTwoBitmap());
    ExpectFindFails("image 2 ");
}

TEST_F(IconGroupTest, ImageOfOtherSizeThanItsEntryIsInvalid) {
    // The entry claims 2 by 1 pixels while the image's own header says 2 by 2.
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 1, 0, 1}}));
    RegisterResource(RT_ICON, "1", TwoByTwoBitmap());
    ExpectFindFails("2x2");
}

TEST_F(IconGroupTest, MalformedGroupOrImageIsInvalid) {
    RegisterResource(RT_GROUP_ICON, "MAINICON", {});
    ExpectFindFails("MAINICON");

    // Each registration under the same type and name replaces the one before, so the steps of this
    // test must stay in order: this group also serves the PNG check at the end.
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 2, 0, 1}}));
    TBytes Damaged = TwoByTwoBitmap();
    Damaged[14] = 24;
    RegisterResource(RT_ICON, "1", Damaged);
    ExpectFindFails("24 bits");

    // A PNG found cut short at start-up, before anything decodes it.
    TBytes Png = MakePngChunks(2, 2);
    // The last 12 bytes are the whole IEND chunk, so the data ends exactly between two chunks and
    // must still count as cut short.
    Png.resize(Png.size() - 12);
    RegisterResource(RT_ICON, "1", Png);
    ExpectFindFails("Image 1: The PNG icon image is cut short");
}

} // namespace
