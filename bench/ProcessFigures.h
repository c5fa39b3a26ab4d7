#pragma once

#include <cstddef>

// Figures the kernel keeps about this process.

// The minor page faults so far (getrusage): one for each page of memory fresh from the system as
// it is first touched.
[[nodiscard]] long MinorPageFaults();

// The highest resident memory so far, in bytes (VmHWM).
[[nodiscard]] std::size_t PeakResident();
