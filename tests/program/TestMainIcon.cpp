#include "core/IconGroup.h"
#include "toolkit/IconPixbufs.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The icon that icon-generator draws for the program, embedded here as in the program: a PNG of
// 256 pixels and five bitmaps.
TEST(MainIcon, DecodesInSixSizes) {
    const std::vector<TIconGroupImage> Images = FindIconGroup("MAINICON");
    const int Sizes[] = {256, 128, 64, 48, 32, 16};
    ASSERT_EQ(Images.size(), std::size(Sizes));
    const std::vector<TGObjectRef<GdkPixbuf>> Pixbufs = DecodeIconGroup("MAINICON", Images);
    ASSERT_EQ(Pixbufs.size(), std::size(Sizes));
    for (std::size_t Index = 0; Index < Images.size(); ++Index) {
        SCOPED_TRACE(Sizes[Index]);
        EXPECT_EQ(Images[Index].Header.Kind, Index == 0 ? TIconImageKind::Png : TIconImageKind::Bitmap);
        GdkPixbuf* Pixbuf = Pixbufs[Index].Get();
        EXPECT_EQ(gdk_pixbuf_get_width(Pixbuf), Sizes[Index]);
        EXPECT_EQ(gdk_pixbuf_get_height(Pixbuf), Sizes[Index]);
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(Pixbuf));
        // The corners are cut off by the rounded square; the centre is inside it.
        const guchar* Pixels = gdk_pixbuf_read_pixels(Pixbuf);
        const int Stride = gdk_pixbuf_get_rowstride(Pixbuf);
        const int Centre = Sizes[Index] / 2;
        EXPECT_LT(Pixels[3], 64);
        EXPECT_EQ(Pixels[Centre * Stride + Centre * 4 + 3], 255);
    }
}

} // namespace
