/*
 * Reduces the recorded values to a median or a minimum, and throws when there are none.
 */
#include "TSamples.h"

#include <algorithm>
#include <stdexcept>

double TSamples::Median() const {
    if (Values_.empty())
        throw std::logic_error("median of no samples");
    // Sorts a copy, since the method is const.
    std::vector<double> Sorted = Values_;
    std::ranges::sort(Sorted);
    const std::size_t Middle = Sorted.size() / 2;
    // For 1, 2, 4, 9 Middle is 2, giving (2 + 4) / 2 = 3.
    return Sorted.size() % 2 == 1 ? Sorted[Middle] : (Sorted[Middle - 1] + Sorted[Middle]) / 2;
}

double TSamples::Best() const {
    if (Values_.empty())
        throw std::logic_error("best of no samples");
    return std::ranges::min(Values_);
}
