#pragma once

#include "core/TMemoryBudget.h"

#include <cstdint>

// Puts fixed figures in place of the system's for every memory budget, for as long as it lives,
// and counts how often they are taken.
class TFixedMemoryFigures {
public:
    // Figures under which Spare bytes may still be allocated.
    explicit TFixedMemoryFigures(std::uint64_t Spare)
        : Figures{TMemoryBudget::Unlimited, Spare + TMemoryBudget::Margin, TMemoryBudget::Unlimited},
          Before_(TMemoryBudget::SetSource([this] {
              ++Taken;
              return Figures;
          })) {}
    TFixedMemoryFigures(const TFixedMemoryFigures&) = delete;
    TFixedMemoryFigures& operator=(const TFixedMemoryFigures&) = delete;
    ~TFixedMemoryFigures() { TMemoryBudget::SetSource(Before_); }

    TMemoryFigures Figures;
    int Taken = 0;

private:
    TMemoryBudget::TSource Before_;
};
