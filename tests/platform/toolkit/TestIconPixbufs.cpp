/*
 * Tests the decoding of icon images into GdkPixbufs, one at a time and as a group. RgbaOf flattens
 * each pixbuf into packed RGBA rows, so that pixbufs with padded rows or no alpha channel can be
 * compared with plain tables. A group takes two steps: FindIconGroup returns the list of images,
 * and DecodeIconGroup turns that list into pixbufs, so some damage comes to light only in the
 * second. The group tests share the resource registry, which their fixture empties around each
 * test.
 */
#include "toolkit/IconPixbufs.h"

#include "core/Exceptions.h"
#include "support/IconBytes.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Encodes top-down pixels with 3 or 4 channels as a PNG.
TBytes MakePng(int Width, int Height, bool HasAlpha, TBytes Pixels) {
    const int Channels = HasAlpha ? 4 : 3;
    const TGObjectRef<GdkPixbuf> Pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, HasAlpha, 8, Width, Height));
    EXPECT_TRUE(Pixbuf.Get());
    guchar* Data = gdk_pixbuf_get_pixels(Pixbuf.Get());
    const int Stride = gdk_pixbuf_get_rowstride(Pixbuf.Get());
    // Copying row by row allows for padding in the pixbuf: three RGB pixels take 9 bytes, but the
    // next row starts after 12.
    for (int Y = 0; Y < Height; ++Y)
        std::memcpy(Data + Y * Stride, Pixels.data() + Y * Width * Channels, Width * Channels);
    gchar* Buffer = nullptr;
    gsize Size = 0;
    GError* Error = nullptr;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(Pixbuf.Get(), &Buffer, &Size, "png", &Error, nullptr));
    if (Error)
        g_error_free(Error);
    // The bytes are copied because Buffer belongs to GLib and is freed on the next line.
    TBytes Png(Buffer, Buffer + Size);
    g_free(Buffer);
    return Png;
}

// A pixbuf's pixels as RGBA, rows top to bottom; opaque where it has no alpha channel.
TBytes RgbaOf(const TGObjectRef<GdkPixbuf>& Pixbuf) {
    const int Channels = gdk_pixbuf_get_n_channels(Pixbuf.Get());
    const int Stride = gdk_pixbuf_get_rowstride(Pixbuf.Get());
    const guchar* Pixels = gdk_pixbuf_read_pixels(Pixbuf.Get());
    TBytes Rgba;
    for (int Y = 0; Y < gdk_pixbuf_get_height(Pixbuf.Get()); ++Y) {
        for (int X = 0; X < gdk_pixbuf_get_width(Pixbuf.Get()); ++X) {
            // In an RGB pixbuf three pixels wide, with 12 bytes to a row, the second pixel of the
            // second row starts at 12 + 3 = 15.
            const guchar* Pixel = Pixels + Y * Stride + X * Channels;
            // The fourth byte is read only when there are four channels; otherwise it would belong
            // to the next pixel or to the padding. The 255 is a guchar so that both branches have
            // the same type: an int result would be a narrowing conversion, which the braces
            // forbid.
            Rgba.insert(Rgba.end(), {Pixel[0], Pixel[1], Pixel[2], Channels == 4 ? Pixel[3] : guchar{255}});
        }
    }
    return Rgba;
}

const TBytes TwoByTwoRgba = {
    0xff, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0x80, // top row
    0x00, 0x00, 0xff, 0x00, 0x12, 0x34, 0x56, 0x78, // bottom row
};

TEST(IconPixbufTest, DecodesBitmapIntoRgbaPixbuf) {
    const TGObjectRef<GdkPixbuf> Pixbuf = DecodeIconImage(TwoByTwoBitmap());
    EXPECT_EQ(gdk_pixbuf_get_width(Pixbuf.Get()), 2);
    EXPECT_EQ(gdk_pixbuf_get_height(Pixbuf.Get()), 2);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(Pixbuf.Get()));
    EXPECT_EQ(RgbaOf(Pixbuf), TwoByTwoBitmapRgba);
}

TEST(IconPngTest, DecodesStraightRgba) {
    const TGObjectRef<GdkPixbuf> Pixbuf = DecodeIconImage(MakePng(2, 2, true, TwoByTwoRgba));
    EXPECT_EQ(gdk_pixbuf_get_width(Pixbuf.Get()), 2);
    EXPECT_EQ(gdk_pixbuf_get_height(Pixbuf.Get()), 2);
    // The bottom left pixel has alpha 0 and must still come back with its blue of 0xff, so the
    // colours are compared unmultiplied.
    EXPECT_EQ(RgbaOf(Pixbuf), TwoByTwoRgba);
}

TEST(IconPngTest, GivesOpaqueAlphaWithoutAlphaChannel) {
    // Three pixels a row, so that the pixbuf's rows are padded beyond the pixels.
    const TBytes Rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const TGObjectRef<GdkPixbuf> Pixbuf = DecodeIconImage(MakePng(3, 2, false, Rgb));
    const TBytes Expected = {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
                             10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
    EXPECT_EQ(gdk_pixbuf_get_width(Pixbuf.Get()), 3);
    EXPECT_EQ(gdk_pixbuf_get_height(Pixbuf.Get()), 2);
    EXPECT_EQ(RgbaOf(Pixbuf), Expected);
}

TEST(IconPngTest, RejectsMalformedPngs) {
    const TBytes Valid = MakePng(2, 2, true, TwoByTwoRgba);
    const auto Decode = [](const TBytes& Png) { return DecodeIconImage(Png); };
    ExpectEachRejected(Valid, PngHeaderDamage, Decode);
    // These two leave the header's own values intact: the cut takes the 12-byte IEND chunk and 8
    // bytes before it, and byte 29 is the first of the checksum that follows the header data.
    const TDamage Cases[] = {
        {"cut in the pixel data", [](TBytes& B) { B.erase(B.end() - 20, B.end()); }, "cut short"},
        {"damaged header checksum", [](TBytes& B) { B[29] ^= 0xff; }, "PNG"},
    };
    ExpectEachRejected(Valid, Cases, Decode);
}

// Every prefix and every single damaged byte of a valid image must decode or be rejected cleanly,
// and what it decodes to must have the size its header gives.
TEST(IconDecoderTest, SurvivesTruncatedAndDamagedImages) {
    const TBytes Images[] = {TwoByTwoBitmap(), MakePng(2, 2, true, TwoByTwoRgba)};
    for (const TBytes& Valid : Images) {
        ForEachCutAndDamagedCopy(Valid, [](TResourceBytes Image) {
            try {
                const TGObjectRef<GdkPixbuf> Pixbuf = DecodeIconImage(Image);
                // Damage can change the width or height and still leave an image that decodes, so
                // the expected size is read from the same damaged bytes instead of being fixed at
                // 2x2.
                const TIconImageHeader Header = ReadIconImageHeader(Image);
                EXPECT_EQ(gdk_pixbuf_get_width(Pixbuf.Get()), Header.Width);
                EXPECT_EQ(gdk_pixbuf_get_height(Pixbuf.Get()), Header.Height);
            } catch (const EInvalidGraphic&) {
            }
        });
    }
}

// Every test starts and ends with an empty run-time registry.
class IconGroupPixbufTest : public ::testing::Test {
protected:
    void SetUp() override { UnregisterResources(); }
    void TearDown() override { UnregisterResources(); }
};

TEST_F(IconGroupPixbufTest, DecodesImagesInDirectoryOrder) {
    const TBytes Png = MakePng(2, 2, true, TwoByTwoRgba);
    const TBytes Bitmap = MakeBitmap(1, 1, {1, 2, 3, 4}, {0, 0, 0, 0});
    RegisterBitmapThenPng(Bitmap, Png);

    // The name is passed to both calls: FindIconGroup looks the group up by it, and
    // DecodeIconGroup quotes it in its error message.
    const std::vector<TGObjectRef<GdkPixbuf>> Pixbufs =
        DecodeIconGroup("MAINICON", FindIconGroup("MAINICON"));
    ASSERT_EQ(Pixbufs.size(), 2u);
    EXPECT_EQ(gdk_pixbuf_get_width(Pixbufs[0].Get()), 1);
    // The bitmap stores blue first, so 1, 2, 3, 4 becomes 3, 2, 1, 4. The different widths, 1 and
    // then 2, show that the order was kept.
    EXPECT_EQ(RgbaOf(Pixbufs[0]), (TBytes{3, 2, 1, 4}));
    EXPECT_EQ(gdk_pixbuf_get_width(Pixbufs[1].Get()), 2);
    EXPECT_EQ(RgbaOf(Pixbufs[1]), TwoByTwoRgba);
}

// A damaged checksum is found only by decoding, after the group has been found and checked.
TEST_F(IconGroupPixbufTest, UndecodableImageNamesGroupAndImage) {
    TBytes Png = MakePng(2, 2, true, TwoByTwoRgba);
    // Flipping every bit guarantees a checksum byte that differs from the right one, whatever that
    // was.
    Png[29] ^= 0xff;
    // The bad image is second in the list but has the number 5, so the expected "Image 5: " can
    // come only from its number, not its position. Image 1 is valid and cannot be the one that
    // fails.
    RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{2, 2, 0, 1}, {2, 2, 0, 5}}));
    RegisterResource(RT_ICON, "1", TwoByTwoBitmap());
    RegisterResource(RT_ICON, "5", Png);

    const std::vector<TIconGroupImage> Images = FindIconGroup("MAINICON");
    // Both images are found, the damaged one included, so the error below has to come from
    // decoding.
    ASSERT_EQ(Images.size(), 2u);
    try {
        (void)DecodeIconGroup("MAINICON", Images);
        ADD_FAILURE() << "decoded without an error";
    } catch (const EInvalidGraphic& Error) {
        const std::string Message = Error.what();
        EXPECT_NE(Message.find("\"MAINICON\""), std::string::npos) << Message;
        EXPECT_NE(Message.find("Image 5: "), std::string::npos) << Message;
    }
}

} // namespace
