/*
 * Checks that MessageOf turns a caught exception into readable text: the exception's own message,
 * or one of two texts from the caller for std::bad_alloc and for objects that are no
 * std::exception.
 */
#include "core/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// The returned pointer keeps the exception alive after the handler ends; it is null when Throw
// returns normally.
std::exception_ptr Caught(const std::function<void()>& Throw) {
    try {
        Throw();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(MessageOf, GivesWhatAPersonCanRead) {
    const struct {
        const char* What;
        std::function<void()> Throw;
        std::string Expected;
    } Cases[] = {
        {"the platform's", [] { throw EProcess("Cannot run /sbin/ifconfig"); }, "Cannot run /sbin/ifconfig"},
        {"another std::exception", [] { throw std::runtime_error("kaputt"); }, "kaputt"},
        {"memory running out", [] { throw std::bad_alloc(); }, "no memory"},
        {"no std::exception", [] { throw 42; }, "unknown"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(MessageOf(Caught(Case.Throw), "no memory", "unknown"), Case.Expected);
    }
}

} // namespace
