#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

// The platform reports every failure as an Exception; its message is the text shown to the user.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    [[nodiscard]] std::string Message() const { return what(); }
};

// A named resource (layout, icon) is not in the program.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A child process could not be started.
class EProcess : public Exception {
public:
    using Exception::Exception;
};

// A layout stream is malformed, or names a class, property, field or handler that does not exist.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// An icon resource is malformed.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// The message of an exception caught as an exception_ptr. Memory running out has no message for a
// person (std::bad_alloc names its type), nor has an exception that is no std::exception: the
// caller gives those in its own words.
[[nodiscard]] inline std::string MessageOf(std::exception_ptr Escaped, const char* OutOfMemory,
                                           const char* Unknown) {
    try {
        std::rethrow_exception(Escaped);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    } catch (const std::exception& Failure) {
        return Failure.what();
    } catch (...) {
        return Unknown;
    }
}
