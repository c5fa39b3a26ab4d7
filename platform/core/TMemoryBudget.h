#pragma once

#include <cstdint>
#include <functional>

// What the process can still allocate, in bytes, each as the system reports it;
// TMemoryBudget::Unlimited where nothing limits it.
struct TMemoryFigures {
    // Address space that can still be mapped: under RLIMIT_AS and within the process's own
    // address range, which is what runs out first on a 32-bit machine.
    std::uint64_t AddressSpace;
    // Room under RLIMIT_DATA.
    std::uint64_t Data;
    // Memory the machine has to give: MemAvailable and SwapFree, and under strict overcommit no
    // more than is left to commit.
    std::uint64_t System;
};

// What an allocation of a given shape costs: so much a line and so much a byte.
struct TMemoryCost {
    std::uint64_t PerLine;
    std::uint64_t PerByte;

    // The cost of Lines lines holding Bytes bytes in all; saturates instead of wrapping.
    [[nodiscard]] std::uint64_t Of(std::uint64_t Lines, std::uint64_t Bytes) const;
};

// Whether memory is there before it is asked for. Some allocators, the toolkit's among them, end
// the process when an allocation fails instead of reporting it, so what they will need has to be
// held against what the process can still get beforehand, and refused as memory running out when
// it does not fit.
//
// Taking the figures costs a few system calls, so a budget takes them once (Refresh) for a batch
// of checks (Fits), each of which is plain arithmetic.
class TMemoryBudget {
public:
    static constexpr std::uint64_t Unlimited = UINT64_MAX;
    // Kept free for everything that is not estimated: drawing, the event loop, reporting a failure.
    static constexpr std::uint64_t Margin = 16 * 1024 * 1024;

    using TSource = std::function<TMemoryFigures()>;

    // Takes the figures anew.
    void Refresh();
    // Whether Bytes more bytes fit into what was spare at the last Refresh: the smallest figure
    // less the margin.
    [[nodiscard]] bool Fits(std::uint64_t Bytes) const { return Bytes <= Spare_; }

    [[nodiscard]] static std::uint64_t SpareOf(const TMemoryFigures& Figures);
    // The figures of this process and this machine.
    [[nodiscard]] static TMemoryFigures SystemFigures();
    // Where every budget takes its figures from; SystemFigures unless a test puts fixed figures in
    // place. Returns the source that was in place before.
    static TSource SetSource(TSource Source);

private:
    std::uint64_t Spare_ = 0;
};
