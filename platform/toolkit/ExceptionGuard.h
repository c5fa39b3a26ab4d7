#pragma once

#include <exception>
#include <functional>

// Every entry from the toolkit into our code runs inside Guarded: a C++ exception must never
// unwind through the toolkit's C frames.
//
// The guard is the lowest piece of the toolkit side and knows none above it. They tell it what to
// do through two hooks: work deferred during an entry is finished at its end (the memos hand over
// the lines collected in a handler), and an escaped exception is reported the way the application
// registered.

// Reports an exception that escaped a guarded body. Without a registered report, or when the
// report fails itself, writes the failure to standard error and ends the process.
void HandleEscapedException(std::exception_ptr Escaped) noexcept;
// Writes "vesparin: <message>" to standard error, for a failure with no window to show it in.
void ReportOnStandardError(std::exception_ptr Escaped) noexcept;

using TEscapedExceptionReport = std::function<void(std::exception_ptr Escaped)>;
// Makes Report the way an escaped exception is reported and returns the one it replaces, so that
// the registrant can put that back.
TEscapedExceptionReport SetEscapedExceptionReport(TEscapedExceptionReport Report);

// Registers Action to run at the end of every guarded entry, after the body, whether it returned
// or threw, and before an escaped exception is reported. A second registration of the same
// action changes nothing.
void AtEndOfDispatch(void (*Action)() noexcept);
// Runs the registered end-of-dispatch actions in the order of registration.
void EndDispatch() noexcept;

template <class TBody> void Guarded(TBody&& Body) noexcept {
    std::exception_ptr Escaped;
    try {
        Body();
    } catch (...) {
        Escaped = std::current_exception();
    }
    // What the body changed reaches the window before anything else happens to it, a report
    // included.
    EndDispatch();
    if (Escaped)
        HandleEscapedException(Escaped);
}
