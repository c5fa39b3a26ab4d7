#include "core/TMemoryBudget.h"

#include "core/THandle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace {

constexpr std::uint64_t Unlimited = TMemoryBudget::Unlimited;
// Address space is probed in pieces no smaller than this: the allocator takes fresh memory from
// the system in pieces of about this size, so smaller holes are of no use to it.
constexpr std::size_t ProbeGranule = 1024 * 1024;
constexpr std::size_t MaxProbePieces = 64;

std::uint64_t SaturatingAdd(std::uint64_t A, std::uint64_t B) {
    return A > Unlimited - B ? Unlimited : A + B;
}

std::uint64_t SaturatingMultiply(std::uint64_t A, std::uint64_t B) {
    return B != 0 && A > Unlimited / B ? Unlimited : A * B;
}

std::uint64_t LessOrNothing(std::uint64_t A, std::uint64_t B) {
    return A > B ? A - B : 0;
}

TMemoryBudget::TSource& CurrentSource() {
    static TMemoryBudget::TSource Current = &TMemoryBudget::SystemFigures;
    return Current;
}

std::uint64_t SoftLimit(int Resource) {
    rlimit Limit{};
    if (getrlimit(Resource, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY)
        return Unlimited;
    return Limit.rlim_cur;
}

// The text of a small file of /proc, cut to the buffer; empty when it cannot be read. No
// allocation: this runs when memory may be short. Read with the system's own calls rather than
// through TSystemCalls, whose stand-in in a test counts and fails the launcher's reads only.
std::string_view ReadProcFile(const char* Path, std::span<char> Buffer) {
    const THandle File(::open(Path, O_RDONLY | O_CLOEXEC));
    if (!File.IsOpen())
        return {};
    std::size_t Size = 0;
    while (Size < Buffer.size()) {
        const ssize_t Got = ::read(File.Get(), Buffer.data() + Size, Buffer.size() - Size);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
            break;
        Size += static_cast<std::size_t>(Got);
    }
    return {Buffer.data(), Size};
}

// The number of a "Name:   1234 kB" line, in bytes.
std::optional<std::uint64_t> KibibyteField(std::string_view Text, std::string_view Name) {
    for (std::size_t At = 0; At < Text.size();) {
        const std::size_t End = std::min(Text.find('\n', At), Text.size());
        std::string_view Line = Text.substr(At, End - At);
        At = End + 1;
        if (!Line.starts_with(Name) || Line.size() == Name.size() || Line[Name.size()] != ':')
            continue;
        Line.remove_prefix(Name.size() + 1);
        Line.remove_prefix(std::min(Line.find_first_not_of(' '), Line.size()));
        std::uint64_t Value = 0;
        if (std::from_chars(Line.data(), Line.data() + Line.size(), Value).ec != std::errc())
            return std::nullopt;
        return SaturatingMultiply(Value, 1024);
    }
    return std::nullopt;
}

// How much address space can still be mapped, up to Cap: found by reserving it, without memory
// behind it, piece by piece until no piece of ProbeGranule fits any more, and giving it back.
// This sees the limit, the end of the address range and the holes between mappings as the
// allocator will. For that moment nothing else of the process can map memory; the program runs
// one thread, and this is called only from it.
std::uint64_t MappableAddressSpace(std::uint64_t Cap) {
    const auto Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::array<std::pair<void*, std::size_t>, MaxProbePieces> Held{};
    std::size_t Pieces = 0;
    std::uint64_t Total = 0;
    std::size_t Size = static_cast<std::size_t>(
        std::min<std::uint64_t>(Cap, std::numeric_limits<std::size_t>::max() / Page * Page));
    while (Total < Cap && Size >= ProbeGranule && Pieces < Held.size()) {
        Size = static_cast<std::size_t>(std::min<std::uint64_t>(Size, Cap - Total)) / Page * Page;
        if (Size < ProbeGranule)
            break;
        void* Piece = ::mmap(nullptr, Size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (Piece == MAP_FAILED) {
            Size /= 2;
            continue;
        }
        Held[Pieces++] = {Piece, Size};
        Total += Size;
    }
    for (std::size_t I = 0; I < Pieces; ++I)
        ::munmap(Held[I].first, Held[I].second);
    return Total;
}

std::uint64_t SystemMemory() {
    std::array<char, 8192> Buffer;
    const std::string_view MemInfo = ReadProcFile("/proc/meminfo", Buffer);
    const auto Available = KibibyteField(MemInfo, "MemAvailable");
    if (!Available)
        return Unlimited;
    std::uint64_t Result = SaturatingAdd(*Available, KibibyteField(MemInfo, "SwapFree").value_or(0));
    // Under strict overcommit an allocation fails once the commit limit is reached, whatever is free.
    std::array<char, 16> Mode;
    if (ReadProcFile("/proc/sys/vm/overcommit_memory", Mode).starts_with('2')) {
        const auto Limit = KibibyteField(MemInfo, "CommitLimit");
        const auto Committed = KibibyteField(MemInfo, "Committed_AS");
        if (Limit && Committed)
            Result = std::min(Result, LessOrNothing(*Limit, *Committed));
    }
    return Result;
}

std::uint64_t DataRoom() {
    const std::uint64_t Limit = SoftLimit(RLIMIT_DATA);
    if (Limit == Unlimited)
        return Unlimited;
    std::array<char, 8192> Buffer;
    const auto Used = KibibyteField(ReadProcFile("/proc/self/status", Buffer), "VmData");
    return Used ? LessOrNothing(Limit, *Used) : Unlimited;
}

} // namespace

std::uint64_t TMemoryCost::Of(std::uint64_t Lines, std::uint64_t Bytes) const {
    return SaturatingAdd(SaturatingMultiply(PerLine, Lines), SaturatingMultiply(PerByte, Bytes));
}

void TMemoryBudget::Refresh() {
    const TSource& Source = CurrentSource();
    Spare_ = SpareOf(Source ? Source() : SystemFigures());
}

std::uint64_t TMemoryBudget::SpareOf(const TMemoryFigures& Figures) {
    return LessOrNothing(std::min({Figures.AddressSpace, Figures.Data, Figures.System}), Margin);
}

TMemoryFigures TMemoryBudget::SystemFigures() {
    TMemoryFigures Figures{Unlimited, DataRoom(), SystemMemory()};
    // A 64-bit process without an address-space limit cannot run out of addresses before it runs
    // out of memory; elsewhere the probe is needed, and only as far as the other figures reach.
    if (sizeof(void*) < 8 || SoftLimit(RLIMIT_AS) != Unlimited)
        Figures.AddressSpace = MappableAddressSpace(std::min(Figures.Data, Figures.System));
    return Figures;
}

TMemoryBudget::TSource TMemoryBudget::SetSource(TSource Source) {
    return std::exchange(CurrentSource(), std::move(Source));
}
