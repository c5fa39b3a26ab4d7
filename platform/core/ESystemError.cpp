/*
 * Joins a failed call's name and strerror's reason into the exception's message, and keeps the
 * number for callers.
 */
#include "core/ESystemError.h"

#include <cstring>

ESystemError::ESystemError(const std::string& Call, int Error)
    : Exception(Text(Call, Error)), Error_(Error) {}

std::string ESystemError::Text(const std::string& Call, int Error) {
    return Call + ": " + std::strerror(Error);
}

void CheckReturnedError(const char* Call, int Error) {
    if (Error != 0)
        throw ESystemError(Call, Error);
}
