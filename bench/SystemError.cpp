/*
 * Builds the exception's message, such as "write failed: Broken pipe".
 */
#include "SystemError.h"

#include <cstring>
#include <string>

ESystemError::ESystemError(const char* Call, int Error)
    : std::runtime_error(std::string(Call) + " failed: " + std::strerror(Error)) {}
