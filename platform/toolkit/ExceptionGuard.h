#pragma once

#include "toolkit/TMemoLines.h"

#include <exception>

// Hands an exception that escaped an event handler to the application, which reports it.
void HandleEscapedException(std::exception_ptr Escaped) noexcept;
// Writes "vesparin: <message>" to standard error, for a failure with no window to show it in.
void ReportOnStandardError(std::exception_ptr Escaped) noexcept;

// Every entry from the toolkit into our code runs inside this guard: a C++ exception must never
// unwind through the toolkit's C frames.
// What a handler appended to a memo reaches the window before anything else happens to it.
template <class TBody> void Guarded(TBody&& Body) noexcept {
    std::exception_ptr Escaped;
    try {
        Body();
    } catch (...) {
        Escaped = std::current_exception();
    }
    FlushPendingLines();
    if (Escaped)
        HandleEscapedException(Escaped);
}
