#pragma once

#include "core/Exceptions.h"

#include <cerrno>
#include <string>

// A failed system call: which call (with what it was called on, where that helps) and its error
// number. The message reads "call: reason", the reason as strerror gives it.
class ESystemError : public Exception {
public:
    explicit ESystemError(const std::string& Call, int Error = errno);

    [[nodiscard]] int Error() const { return Error_; }
    // "Call: reason", for a report that is not thrown as this error.
    [[nodiscard]] static std::string Text(const std::string& Call, int Error = errno);

private:
    int Error_;
};

// Returns Result, or throws ESystemError for Call when Result is negative (the -1 of a failed call).
template <class T> T CheckCall(const char* Call, T Result) {
    if (Result < 0)
        throw ESystemError(Call);
    return Result;
}

// Throws ESystemError for Call unless Error, the error number that calls like posix_spawn and its
// helpers return instead of setting errno, is 0.
void CheckReturnedError(const char* Call, int Error);
