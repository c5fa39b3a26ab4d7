#include "toolkit/ExceptionGuard.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// One thread runs every guarded entry; no lock needed.
TEscapedExceptionReport& Report() {
    static TEscapedExceptionReport Registered;
    return Registered;
}

std::vector<void (*)() noexcept>& EndOfDispatchActions() {
    static std::vector<void (*)() noexcept> Actions;
    return Actions;
}

} // namespace

void ReportOnStandardError(std::exception_ptr Escaped) noexcept {
    std::fprintf(stderr, "vesparin: %s\n", MessageOf(Escaped, "out of memory", "unknown failure").c_str());
}

void HandleEscapedException(std::exception_ptr Escaped) noexcept {
    try {
        // A copy, so that a report which replaces itself does not pull the ground from under it.
        if (const TEscapedExceptionReport Registered = Report()) {
            Registered(Escaped);
            return;
        }
    } catch (...) {
        Escaped = std::current_exception();
    }
    // Reporting itself failed, or there is nobody to report to: nothing sane is left.
    ReportOnStandardError(Escaped);
    std::abort();
}

TEscapedExceptionReport SetEscapedExceptionReport(TEscapedExceptionReport Registered) {
    return std::exchange(Report(), std::move(Registered));
}

void AtEndOfDispatch(void (*Action)() noexcept) {
    auto& Actions = EndOfDispatchActions();
    if (std::ranges::find(Actions, Action) == Actions.end())
        Actions.push_back(Action);
}

void EndDispatch() noexcept {
    // By index: an action may register another one.
    const auto& Actions = EndOfDispatchActions();
    for (std::size_t I = 0; I < Actions.size(); ++I)
        Actions[I]();
}
