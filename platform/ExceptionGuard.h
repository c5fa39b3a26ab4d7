#pragma once

#include <exception>

// Hands an exception that escaped an event handler to the application, which reports it.
void HandleEscapedException(std::exception_ptr Escaped) noexcept;

// Every entry from the toolkit into our code runs inside this guard: a C++ exception must never
// unwind through the toolkit's C frames.
template <class TBody> void Guarded(TBody&& Body) noexcept {
    try {
        Body();
    } catch (...) {
        HandleEscapedException(std::current_exception());
    }
}
