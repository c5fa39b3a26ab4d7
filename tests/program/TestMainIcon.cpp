#include "toolkit/IconGroup.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The icon that icon-generator draws for the program, embedded here as in the program.
TEST(MainIcon, DecodesInSixSizes) {
    std::vector<TIconImage> Images = LoadIconGroup("MAINICON");
    const int Sizes[] = {256, 128, 64, 48, 32, 16};
    ASSERT_EQ(Images.size(), std::size(Sizes));
    for (std::size_t Index = 0; Index < Images.size(); ++Index) {
        SCOPED_TRACE(Sizes[Index]);
        EXPECT_EQ(Images[Index].Width, Sizes[Index]);
        // The corners are cut off by the rounded square; the centre is inside it.
        EXPECT_LT(Images[Index].Rgba[3], 64);
        EXPECT_EQ(Images[Index].Rgba[(Sizes[Index] / 2 * Sizes[Index] + Sizes[Index] / 2) * 4 + 3], 255);
    }
}

} // namespace
