#include "platform/ExceptionGuard.h"

#include "platform/TApplication.h"

#include <cstdio>
#include <cstdlib>

void HandleEscapedException(std::exception_ptr Escaped) noexcept {
    try {
        if (Application != nullptr) {
            Application->HandleException(Escaped);
            return;
        }
        std::rethrow_exception(Escaped);
    } catch (const std::exception& Failure) {
        std::fprintf(stderr, "vesparin: %s\n", Failure.what());
    } catch (...) {
        std::fprintf(stderr, "vesparin: unknown failure\n");
    }
    // Reporting itself failed, or there is no application to report to: nothing sane is left.
    std::abort();
}
