#pragma once

#include <cerrno>
#include <stdexcept>

// A failed system call, reported with the call's name and the reason strerror gives for its error.
class ESystemError : public std::runtime_error {
public:
    explicit ESystemError(const char* Call, int Error = errno);
};

// Returns Result, or throws ESystemError for Call when Result is negative (the -1 of a failed call).
template <class T> T CheckCall(const char* Call, T Result) {
    if (Result < 0)
        throw ESystemError(Call);
    return Result;
}
