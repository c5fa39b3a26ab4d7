#include "toolkit/ExceptionGuard.h"

#include "core/Exceptions.h"
#include "toolkit/TApplication.h"

#include <cstdio>
#include <cstdlib>

void ReportOnStandardError(std::exception_ptr Escaped) noexcept {
    std::fprintf(stderr, "vesparin: %s\n", MessageOf(Escaped, "unknown failure").c_str());
}

void HandleEscapedException(std::exception_ptr Escaped) noexcept {
    if (Application != nullptr) {
        try {
            Application->HandleException(Escaped);
            return;
        } catch (...) {
            Escaped = std::current_exception();
        }
    }
    // Reporting itself failed, or there is no application to report to: nothing sane is left.
    ReportOnStandardError(Escaped);
    std::abort();
}
