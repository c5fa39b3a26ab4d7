/*
 * Caps how much more this process can map, from construction to destruction. The constructor
 * either lowers the soft address-space limit or fills the address range with reservations, and
 * records which in Limited_ or Reserved_. The destructor undoes what those two fields record.
 */
#include "support/AddressSpaceLimit.h"

#include "core/ESystemError.h"

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// PROT_NONE with MAP_NORESERVE takes addresses without committing memory to them.
void* Reserve(std::size_t Size) {
    void* Piece = mmap(nullptr, Size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return Piece == MAP_FAILED ? nullptr : Piece;
}

std::size_t MappedBytes() {
    std::size_t Pages = 0;
    std::ifstream("/proc/self/statm") >> Pages;
    return Pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

std::string TAddressSpaceLimit::Unavailable() {
    if (AddressSanitizer)
        return "AddressSanitizer maps terabytes at start and ends the process when a mapping fails";
    return {};
}

TAddressSpaceLimit::TAddressSpaceLimit(std::size_t Room) {
    if (!Unavailable().empty())
        throw std::logic_error(Unavailable());
    const auto Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if constexpr (sizeof(void*) >= 8) {
        if (getrlimit(RLIMIT_AS, &Before_) != 0)
            throw ESystemError("getrlimit");
        rlimit Limit = Before_;
        // RLIMIT_AS counts what is already mapped too, so Room goes on top of the present total.
        // The hard limit stays as it was, so the destructor may raise the soft one again.
        Limit.rlim_cur = MappedBytes() + Room;
        if (setrlimit(RLIMIT_AS, &Limit) != 0)
            throw ESystemError("setrlimit");
        Limited_ = true;
    } else {
        // The room is held as one piece while everything else is taken, then given back.
        Reserved_.reserve(4096);
        void* const Kept = Reserve(Room);
        if (Kept == nullptr)
            throw std::runtime_error("less address space left than the room asked for");
        // A failed size is halved and rounded down to whole pages: with 4096-byte pages, 12288
        // becomes 4096, then 0, which ends the loop. Stopping at the capacity reserved above keeps
        // emplace_back from reallocating while addresses are exhausted.
        for (std::size_t Size = std::numeric_limits<std::size_t>::max() / Page * Page;
             Size >= Page && Reserved_.size() < Reserved_.capacity();) {
            if (void* Piece = Reserve(Size))
                Reserved_.emplace_back(Piece, Size);
            else
                Size = Size / 2 / Page * Page;
        }
        munmap(Kept, Room);
    }
}

TAddressSpaceLimit::~TAddressSpaceLimit() {
    if (Limited_)
        setrlimit(RLIMIT_AS, &Before_);
    for (const auto& [Piece, Size] : Reserved_)
        munmap(Piece, Size);
}
