/*
 * Checks the arithmetic of a memory budget and the system figures it rests on. The budget takes
 * the smallest of three figures, holds back Margin, and answers Fits from what its last Refresh
 * found, so a refresh has to come first. Fixed figures make that order testable; the tests on the
 * running system can expect only ranges.
 */
#include "core/TMemoryBudget.h"
#include "support/AddressSpaceLimit.h"
#include "support/FixedMemoryFigures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t Unlimited = TMemoryBudget::Unlimited;
constexpr std::uint64_t Margin = TMemoryBudget::Margin;

TEST(TMemoryBudget, SpareIsTheSmallestFigureLessTheMargin) {
    struct TCase {
        const char* What;
        TMemoryFigures Figures;
        std::uint64_t Spare;
    };
    // A figure below Margin gives 0, where a plain unsigned subtraction would wrap to a huge
    // number. Unlimited gets no special treatment: Margin comes off it too.
    const TCase Cases[] = {
        {"address space smallest", {Margin + 5, Margin + 7, Margin + 9}, 5},
        {"data room smallest", {Margin + 7, Margin + 5, Margin + 9}, 5},
        {"system memory smallest", {Margin + 9, Margin + 7, Margin + 5}, 5},
        {"nothing limits but the system", {Unlimited, Unlimited, 4096 * MiB}, 4096 * MiB - Margin},
        {"less than the margin", {Margin - 1, Unlimited, Unlimited}, 0},
        {"nothing at all", {0, 0, 0}, 0},
        {"nothing limits", {Unlimited, Unlimited, Unlimited}, Unlimited - Margin},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(TMemoryBudget::SpareOf(Case.Figures), Case.Spare);
    }
}

TEST(TMemoryBudget, CostSaturatesInsteadOfWrapping) {
    // The first factor is charged per unit of the first argument, the second per unit of the
    // other: 10 * 176 + 20 * 1 = 1780. Unlimited / 100 units would cost about 1.76 times
    // Unlimited, so the result stops at Unlimited.
    const TMemoryCost Cost{176, 1};
    EXPECT_EQ(Cost.Of(0, 0), 0U);
    EXPECT_EQ(Cost.Of(10, 20), 1780U);
    EXPECT_EQ(Cost.Of(Unlimited / 100, 0), Unlimited);
    EXPECT_EQ(Cost.Of(1, Unlimited), Unlimited);
}

TEST(TMemoryBudget, FitsWhatWasSpareAtTheLastRefresh) {
    TFixedMemoryFigures Fixed(1000);
    TMemoryBudget Budget;
    EXPECT_FALSE(Budget.Fits(1)) << "nothing is known to be spare before the first refresh";
    Budget.Refresh();
    EXPECT_TRUE(Budget.Fits(1000));
    EXPECT_FALSE(Budget.Fits(1001));
    // This leaves 10 spare, but the budget goes on answering from the earlier 1000 until it is
    // refreshed. After that, 11 no longer fits.
    Fixed.Figures.System = Margin + 10;
    EXPECT_TRUE(Budget.Fits(1000)) << "the figures are taken on a refresh only";
    Budget.Refresh();
    EXPECT_FALSE(Budget.Fits(11));
    EXPECT_EQ(Fixed.Taken, 2);
}

TEST(TMemoryBudget, SystemFiguresOfThisMachine) {
    const TMemoryFigures Figures = TMemoryBudget::SystemFigures();
    EXPECT_GT(Figures.System, 0U);
    EXPECT_LT(Figures.System, Unlimited) << "/proc/meminfo gives MemAvailable";
    // A process with 32-bit pointers cannot address more than 4 GiB.
    if (sizeof(void*) < 8) {
        EXPECT_LE(Figures.AddressSpace, 4096 * MiB);
    }
}

TEST(TMemoryBudget, SystemFiguresSeeTheAddressSpaceLeft) {
    if (const std::string Why = TAddressSpaceLimit::Unavailable(); !Why.empty())
        GTEST_SKIP() << Why;
    for (const std::uint64_t Room : {64 * MiB, 256 * MiB}) {
        SCOPED_TRACE(Room);
        // Declared outside the block so that the checks run after the limit is lifted. With 64 MiB
        // of room, anything from 56 to 64 MiB passes.
        std::uint64_t Seen = 0;
        {
            const TAddressSpaceLimit Limit(Room);
            Seen = TMemoryBudget::SystemFigures().AddressSpace;
        }
        // Anything else that maps memory meanwhile takes a little of the room.
        EXPECT_LE(Seen, Room);
        EXPECT_GE(Seen, Room - 8 * MiB);
    }
}

} // namespace
