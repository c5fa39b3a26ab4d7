#pragma once

#include <cstddef>
#include <filesystem>

// How many descriptors this process has open.
inline std::size_t OpenDescriptors() {
    std::size_t Count = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++Count;
    return Count;
}
