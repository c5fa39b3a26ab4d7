/*
 * Reads two memory figures of the running process, one through getrusage and one from the text of
 * /proc/self/status.
 */
#include "ProcessFigures.h"

#include "core/ESystemError.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

long MinorPageFaults() {
    rusage Usage{};
    CheckCall("getrusage", ::getrusage(RUSAGE_SELF, &Usage));
    return Usage.ru_minflt;
}

std::size_t PeakResident() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        // The value follows the six characters of the label; stoull skips the blanks before it and
        // stops at the unit, kB, hence the factor of 1024.
        if (Line.starts_with("VmHWM:"))
            return std::stoull(Line.substr(6)) * 1024;
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}
