#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

// A broken invariant must stop the fuzzer with a message, so it aborts rather than throws: an
// exception could be caught by the code under test.
[[noreturn]] inline void FuzzFail(const std::string& What) {
    std::fprintf(stderr, "Fuzz check failed: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void FuzzCheck(bool Holds, const char* What) {
    if (!Holds)
        FuzzFail(What);
}

// Stands for "no exception at all may escape" in FuzzOnly.
struct TNoException {};

// Calls Function and returns its result. An exception of type TAllowed (or derived from it) means
// the input was rejected and gives no result; any other one is a finding.
template <class TAllowed, class TFunction>
std::optional<std::invoke_result_t<TFunction>> FuzzOnly(const char* Call, TFunction&& Function) {
    try {
        return Function();
    } catch (const TAllowed&) {
        return std::nullopt;
    } catch (const std::exception& Error) {
        FuzzFail(std::string(Call) + " threw " + typeid(Error).name() + ": " + Error.what());
    } catch (...) {
        FuzzFail(std::string(Call) + " threw something that is not a std::exception");
    }
}
