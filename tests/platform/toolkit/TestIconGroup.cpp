/*
 * Tests the reading of Windows icon resources: the group directory, its images as 32-bit bitmaps
 * or PNGs, and the lookup that joins the two. Small helpers build the input bytes, which are then
 * either decoded and compared or damaged and expected to be refused with an EInvalidGraphic whose
 * message mentions the fault. Decoded pixels are RGBA with the top row first, whatever order the
 * image stores. The group tests share the process-wide resource registry, so their fixture empties
 * it around each test.
 */
#include "toolkit/IconGroup.h"

#include "core/Exceptions.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Writes the low byte first and drops anything above 16 bits, so 0xbeef becomes ef be.
void PutU16(TBytes& Bytes, std::uint32_t Value) {
    Bytes.push_back(static_cast<std::uint8_t>(Value));
    Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

// The low half goes first, so 0x01020304 becomes 04 03 02 01.
void PutU32(TBytes& Bytes, std::uint32_t Value) {
    PutU16(Bytes, Value & 0xffff);
    PutU16(Bytes, Value >> 16);
}

// Overwrites four bytes that must already exist from At on; the size stays the same, so only the
// field's value is damaged.
void SetU32(TBytes& Bytes, std::size_t At, std::uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes[At++] = static_cast<std::uint8_t>(Value >> Shift);
}

struct TEntry {
    int Width; // written as 0 when 256
    int Height;
    // Written to the directory as given. Tests that do not depend on the image size put 0 here.
    std::uint32_t BytesInRes;
    std::uint16_t Id;
};

// Lays out a 6-byte header (reserved, type, count) and 14 bytes per entry, so two entries take 6 +
// 2 * 14 = 34 bytes. The damage cases below rely on these offsets, with the count at byte 4.
TBytes MakeDirectory(const std::vector<TEntry>& Entries) {
    TBytes Bytes;
    PutU16(Bytes, 0);
    PutU16(Bytes, 1);
    PutU16(Bytes, static_cast<std::uint32_t>(Entries.size()));
    for (const TEntry& Entry : Entries) {
        // The field is one byte wide, so 256 does not fit and is stored as 0.
        Bytes.push_back(static_cast<std::uint8_t>(Entry.Width == 256 ? 0 : Entry.Width));
        Bytes.push_back(static_cast<std::uint8_t>(Entry.Height == 256 ? 0 : Entry.Height));
        // The colour count and a reserved byte, at offsets 2 and 3 of the entry.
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
TBytes MakeBitmap(int Width, int Height, const TBytes& BgraBottomUp, const TBytes& MaskBottomUp) {
    // The lengths are not checked here: the caller supplies Width * Height * 4 colour bytes and
    // mask rows of one bit per pixel, padded to four bytes. A 2x2 image comes to 40 + 16 + 8 = 64
    // bytes.
    TBytes Bytes;
    PutU32(Bytes, 40);
    PutU32(Bytes, static_cast<std::uint32_t>(Width));
    // The height field counts colour rows and mask rows together, so it is twice the height of the
    // image.
    PutU32(Bytes, static_cast<std::uint32_t>(2 * Height));
    PutU16(Bytes, 1);
    PutU16(Bytes, 32);
    // These six fields bring the header to the 40 bytes its first field announces. The first of
    // them, at offset 16, is the compression, where 0 means none.
    for (int Field = 0; Field < 6; ++Field)
        PutU32(Bytes, 0);
    Bytes.insert(Bytes.end(), BgraBottomUp.begin(), BgraBottomUp.end());
    Bytes.insert(Bytes.end(), MaskBottomUp.begin(), MaskBottomUp.end());
    return Bytes;
}

// A 2x2 bitmap whose pixels all differ: the top row is stored second.
const TBytes TwoByTwoBgra = {
    // Bottom row: left, right.
    0x10,
    0x20,
    0x30,
    0x40,
    0x11,
    0x21,
    0x31,
    0x41,
    // Top row: left, right.
    0x12,
    0x22,
    0x32,
    0xff,
    0x13,
    0x23,
    0x33,
    0x01,
};
// The mask is ignored while any alpha byte is set; rows are padded to four bytes.
const TBytes TwoByTwoMask = {0xc0, 0, 0, 0, 0x00, 0, 0, 0};

TBytes TwoByTwoBitmap() {
    return MakeBitmap(2, 2, TwoByTwoBgra, TwoByTwoMask);
}

struct TPixbufDeleter {
    void operator()(GdkPixbuf* Pixbuf) const { g_object_unref(Pixbuf); }
};
using TPixbuf = std::unique_ptr<GdkPixbuf, TPixbufDeleter>;

// Encodes top-down pixels with 3 or 4 channels as a PNG.
TBytes MakePng(int Width, int Height, bool HasAlpha, TBytes Pixels) {
    const int Channels = HasAlpha ? 4 : 3;
    TPixbuf Pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, HasAlpha, 8, Width, Height));
    EXPECT_TRUE(Pixbuf);
    guchar* Data = gdk_pixbuf_get_pixels(Pixbuf.get());
    const int Stride = gdk_pixbuf_get_rowstride(Pixbuf.get());
    // Rows are copied one at a time because the pixbuf may pad them: three RGB pixels fill 9 bytes
    // of a 12-byte row.
    for (int Y = 0; Y < Height; ++Y)
        std::memcpy(Data + Y * Stride, Pixels.data() + Y * Width * Channels, Width * Channels);
    gchar* Buffer = nullptr;
    gsize Size = 0;
    GError* Error = nullptr;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(Pixbuf.get(), &Buffer, &Size, "png", &Error, nullptr));
    if (Error)
        g_error_free(Error);
    // Buffer was allocated by GLib and has to go back through g_free, so the bytes are copied out
    // first.
    TBytes Png(Buffer, Buffer + Size);
    g_free(Buffer);
    return Png;
}

const TBytes TwoByTwoRgba = {
    0xff, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0x80, // top row
    0x00, 0x00, 0xff, 0x00, 0x12, 0x34, 0x56, 0x78, // bottom row
};

// One way of damaging valid bytes, and a word the resulting error must mention.
struct TDamage {
    const char* What;
    std::function<void(TBytes&)> Damage;
    const char* Mentions;
};

// Each damaged copy of Valid must be rejected by Read with EInvalidGraphic naming the fault.
template <typename TRead>
void ExpectEachRejected(const TBytes& Valid, std::span<const TDamage> Cases, TRead Read) {
    for (const TDamage& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // A fresh copy for each case keeps one kind of damage from adding to the next.
        TBytes Damaged = Valid;
        Case.Damage(Damaged);
        try {
            (void)Read(Damaged);
            // Reached only when Read returned normally. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "read without an error";
        } catch (const EInvalidGraphic& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Mentions), std::string::npos) << Error.what();
        }
    }
}

// Decoding any bytes may fail, but only with EInvalidGraphic, and what it returns must be whole.
void DecodeOrReject(TResourceBytes Image) {
    try {
        TIconImage Decoded = DecodeIconImage(Image);
        // Widening to size_t first keeps the product from being formed in int. For a 2x2 image it
        // is 16 bytes.
        EXPECT_EQ(Decoded.Rgba.size(), static_cast<std::size_t>(Decoded.Width) * Decoded.Height * 4);
    } catch (const EInvalidGraphic&) {
    }
}

TEST(IconDirectoryTest, ReadsEntries) {
    // The values make mistakes visible: 256 has to come back from a stored 0, and 0x01020304 and
    // 0xbeef have differing bytes, so a wrong byte order would give other numbers.
    TBytes Group = MakeDirectory({{256, 256, 1234, 1}, {16, 32, 0x01020304, 0xbeef}});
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
    const TBytes Valid = MakeDirectory({{32, 32, 100, 1}, {16, 16, 100, 2}});
    // The size has to match the count exactly. Valid has 34 bytes for two entries; a count of 3
    // would need 48 and a count of 1 only 20, so too many bytes are refused just as too few are.
    const TDamage Cases[] = {
        {"empty", [](TBytes& B) { B.clear(); }, "header"},
        {"short header", [](TBytes& B) { B.resize(5); }, "header"},
        {"reserved set", [](TBytes& B) { B[0] = 1; }, "reserved"},
        {"cursor type", [](TBytes& B) { B[2] = 2; }, "type"},
        {"no images",
         [](TBytes& B) {
             B[4] = 0;
             // Cutting the entries off as well makes the size agree with a count of 0, which
             // leaves the missing images as the only fault.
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

TEST(IconBitmapTest, DecodesTopDownRgbaKeepingAlpha) {
    TIconImage Image = DecodeIconImage(TwoByTwoBitmap());
    EXPECT_EQ(Image.Width, 2);
    EXPECT_EQ(Image.Height, 2);
    // The stored bytes 12 22 32 ff of the top left pixel become 32 22 12 ff: red and blue change
    // places and alpha stays. The mask marks both bottom pixels transparent, yet they keep their
    // 0x40 and 0x41.
    const TBytes Expected = {
        0x32, 0x22, 0x12, 0xff, 0x33, 0x23, 0x13, 0x01, // top row
        0x30, 0x20, 0x10, 0x40, 0x31, 0x21, 0x11, 0x41, // bottom row
    };
    EXPECT_EQ(Image.Rgba, Expected);
}

TEST(IconBitmapTest, TakesAlphaFromMaskWhenEveryAlphaIsZero) {
    // Nine pixels wide, so each mask row spans two bytes padded to four, and one row high.
    TBytes Bgra;
    for (int X = 0; X < 9; ++X)
        Bgra.insert(Bgra.end(), {static_cast<std::uint8_t>(X), 0x80, 0x90, 0});
    // Transparent: pixel 0 (top bit of byte 0), pixel 7 (low bit of byte 0), pixel 8 (byte 1).
    const TBytes Mask = {0x81, 0x80, 0xff, 0xff};

    TIconImage Image = DecodeIconImage(MakeBitmap(9, 1, Bgra, Mask));
    ASSERT_EQ(Image.Rgba.size(), 9u * 4);
    for (int X = 0; X < 9; ++X) {
        SCOPED_TRACE(X);
        EXPECT_EQ(Image.Rgba[X * 4 + 0], 0x90);
        // The stored blue byte is the column number, so this also checks the order of the pixels
        // and that blue ends up third.
        EXPECT_EQ(Image.Rgba[X * 4 + 2], X);
        EXPECT_EQ(Image.Rgba[X * 4 + 3], (X == 0 || X == 7 || X == 8) ? 0 : 255);
    }
}

TEST(IconBitmapTest, MaskRowsRunBottomUp) {
    // Pixels that are all zero leave the mask to decide the alpha. The two mask rows mark
    // different columns, so reading them in the wrong order would swap the results.
    const TBytes Bgra(2 * 2 * 4, 0);
    // The stored first mask row is the bottom one: its left pixel is transparent.
    const TBytes Mask = {0x80, 0, 0, 0, 0x40, 0, 0, 0};

    TIconImage Image = DecodeIconImage(MakeBitmap(2, 2, Bgra, Mask));
    ASSERT_EQ(Image.Rgba.size(), 16u);
    EXPECT_EQ(Image.Rgba[3], 255);  // top left
    EXPECT_EQ(Image.Rgba[7], 0);    // top right
    EXPECT_EQ(Image.Rgba[11], 0);   // bottom left
    EXPECT_EQ(Image.Rgba[15], 255); // bottom right
}

TEST(IconBitmapTest, RejectsMalformedBitmaps) {
    // Width is at offset 4, the doubled height at 8, planes at 12 and bits per pixel at 14. In the
    // 64-byte bitmap the pixels fill bytes 40 to 55 and the mask the last eight, so 40 + 15 loses
    // one pixel byte and 40 + 16 the whole mask. A field of 514 means a height of 257.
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
             // 256x256 is within the size limits but needs 262144 bytes of pixels where only 24
             // bytes follow the header, so the fault shows only in comparison with the data.
             SetU32(B, 4, 256);
             SetU32(B, 8, 512);
         },
         "pixels"},
    };
    ExpectEachRejected(TwoByTwoBitmap(), Cases, [](const TBytes& Bitmap) { return DecodeIconImage(Bitmap); });
}

TEST(IconPngTest, DecodesStraightRgba) {
    TIconImage Image = DecodeIconImage(MakePng(2, 2, true, TwoByTwoRgba));
    EXPECT_EQ(Image.Width, 2);
    EXPECT_EQ(Image.Height, 2);
    // The third pixel has alpha 0 and still keeps its blue of 0xff, which multiplying colours by
    // alpha would have lost.
    EXPECT_EQ(Image.Rgba, TwoByTwoRgba);
}

TEST(IconPngTest, GivesOpaqueAlphaWithoutAlphaChannel) {
    // Three pixels a row, so that the pixbuf's rows are padded beyond the pixels.
    const TBytes Rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    TIconImage Image = DecodeIconImage(MakePng(3, 2, false, Rgb));
    const TBytes Expected = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                             10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
    EXPECT_EQ(Image.Width, 3);
    EXPECT_EQ(Image.Height, 2);
    EXPECT_EQ(Image.Rgba, Expected);
}

TEST(IconPngTest, RejectsMalformedPngs) {
    // After the 8-byte signature come a chunk length, the name IHDR at byte 12, the width at 16 to
    // 19 and the height at 20 to 23, both with the high byte first, and the header checksum at 29.
    // The closing IEND chunk is 12 bytes long, so cutting 20 also takes 8 bytes of what precedes
    // it.
    const TBytes Valid = MakePng(2, 2, true, TwoByTwoRgba);
    const TDamage Cases[] = {
        {"signature only", [](TBytes& B) { B.resize(8); }, "IHDR"},
        {"no IHDR first", [](TBytes& B) { B[12] = 'X'; }, "IHDR"},
        {"width 257",
         [](TBytes& B) {
             // The last two width bytes become 01 01, which is 257.
             B[18] = 1;
             B[19] = 1;
         },
         "width"},
        {"huge height", [](TBytes& B) { B[20] = 0x7f; }, "height"},
        {"zero width", [](TBytes& B) { B[19] = 0; }, "width"},
        {"cut in the pixel data", [](TBytes& B) { B.erase(B.end() - 20, B.end()); }, "cut short"},
        {"no IEND", [](TBytes& B) { B.erase(B.end() - 12, B.end()); }, "cut short"},
        {"damaged header checksum", [](TBytes& B) { B[29] ^= 0xff; }, "PNG"},
    };
    ExpectEachRejected(Valid, Cases, [](const TBytes& Png) { return DecodeIconImage(Png); });
}

// Every prefix and every single damaged byte of a valid image must decode or be rejected cleanly.
TEST(IconDecoderTest, SurvivesTruncatedAndDamagedImages) {
    const TBytes Images[] = {TwoByTwoBitmap(), MakePng(2, 2, true, TwoByTwoRgba)};
    for (const TBytes& Valid : Images) {
        // Starts with no bytes at all and stops one short of the whole image, which gives 64
        // prefixes for the bitmap.
        for (std::size_t Length = 0; Length < Valid.size(); ++Length) {
            SCOPED_TRACE(Length);
            DecodeOrReject(TResourceBytes(Valid).first(Length));
        }
        for (std::size_t At = 0; At < Valid.size(); ++At) {
            // The value replaces the byte and may equal it, in which case the image is still
            // valid. DecodeOrReject accepts either outcome, so that does no harm.
            for (std::uint8_t Value : {0x00, 0x7f, 0x80, 0xff}) {
                SCOPED_TRACE(At);
                TBytes Damaged = Valid;
                Damaged[At] = Value;
                DecodeOrReject(Damaged);
            }
        }
    }
}

// Every test starts and ends with an empty run-time registry.
class IconGroupTest : public ::testing::Test {
protected:
    void SetUp() override { UnregisterResources(); }
    void TearDown() override { UnregisterResources(); }

    // Works on whatever the test has registered as MAINICON. Mentions is a piece of the message
    // that tells the expected failure from other EInvalidGraphic errors.
    static void ExpectLoadFails(const std::string& Mentions) {
        try {
            (void)LoadIconGroup("MAINICON");
            ADD_FAILURE() << "loaded without an error";
        } catch (const EInvalidGraphic& Error) {
            EXPECT_NE(std::string(Error.what()).find(Mentions), std::string::npos) << Error.what();
        }
    }
};

TEST_F(IconGroupTest, MissingGroupGivesNoImages) {
    // A group that does not exist is no error, unlike an image that a group lists but nobody
    // registered.
    EXPECT_TRUE(LoadIconGroup("MAINICON").empty());
}

TEST_F(IconGroupTest, LoadsImagesInDirectoryOrder) {
    const TBytes Png = MakePng(2, 2, true, TwoByTwoRgba);
    const TBytes Bitmap = MakeBitmap(1, 1, {1, 2, 3, 4}, {0, 0, 0, 0});
    // The directory lists 7 before 3, while 3 is registered first, so neither numeric order nor
    // order of registration would give the expected result.
    RegisterResource(RT_GROUP_ICON, "MAINICON",
                     MakeDirectory({{1, 1, static_cast<std::uint32_t>(Bitmap.size()), 7},
                                    {2, 2, static_cast<std::uint32_t>(Png.size()), 3}}));
    // An image is registered under its directory number written as decimal text.
    RegisterResource(RT_ICON, "3", Png);
    RegisterResource(RT_ICON, "7", Bitmap);

    std::vector<TIconImage> Images = LoadIconGroup("MAINICON");
    ASSERT_EQ(Images.size(), 2u);
    EXPECT_EQ(Images[0].Width, 1);
    EXPECT_EQ(Images[0].Rgba, (TBytes{3, 2, 1, 4}));
    EXPECT_EQ(Images[1].Width, 2);
    EXPECT_EQ(Images[1].Rgba, TwoByTwoRgba);
}

TEST_F(IconGroupTest, MissingImageIsInvalid) {
    // Only image 1 gets registered, so the failure has to concern image 2. The blank after the
    // number in the expected text keeps it from matching 20 or the like.
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 2, 0, 1}, {2, 2, 0, 2}}));
    RegisterResource(RT_ICON, "1", TwoByTwoBitmap());
    ExpectLoadFails("image 2 ");
}

TEST_F(IconGroupTest, ImageOfOtherSizeThanItsEntryIsInvalid) {
    // The entry has the right width and only the height differs from the 2x2 bitmap, so comparing
    // widths alone would miss it.
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 1, 0, 1}}));
    RegisterResource(RT_ICON, "1", TwoByTwoBitmap());
    ExpectLoadFails("2x2");
}

TEST_F(IconGroupTest, MalformedGroupOrImageIsInvalid) {
    // The group exists but has no bytes, which must fail rather than count as a missing group with
    // no images.
    RegisterResource(RT_GROUP_ICON, "MAINICON", {});
    ExpectLoadFails("MAINICON");

    // Registering the name again has to supersede the empty group, or the next load would still
    // fail before it reached the image.
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 2, 0, 1}}));
    TBytes Damaged = TwoByTwoBitmap();
    Damaged[14] = 24;
    RegisterResource(RT_ICON, "1", Damaged);
    ExpectLoadFails("24 bits");
}

} // namespace
