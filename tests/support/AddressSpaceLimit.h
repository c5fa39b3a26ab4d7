#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Leaves this process about Room bytes of address space to map while it lives. On a 64-bit
// machine through RLIMIT_AS; on a 32-bit one by reserving all the rest of the address range, which
// is what runs out there first, and which works under qemu-arm too, which does not pass an
// address-space limit on.
class TAddressSpaceLimit {
public:
    explicit TAddressSpaceLimit(std::size_t Room);
    TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
    TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;
    ~TAddressSpaceLimit();

    // Why no such limit can be set in this build; empty when it can.
    [[nodiscard]] static std::string Unavailable();

private:
    rlimit Before_{};
    bool Limited_ = false;
    std::vector<std::pair<void*, std::size_t>> Reserved_;
};
