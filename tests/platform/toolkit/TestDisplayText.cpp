/*
 * Runs DisplayText over a table of inputs and compares each result byte for byte. Bytes that do
 * not form valid UTF-8, as well as NUL, line ends and the paragraph separator, come back as the
 * replacement character, while the other inputs, tab included, pass unchanged.
 */
#include "toolkit/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// U+FFFD in UTF-8. Invalid input yields one per byte, so the three bytes of a surrogate give
// three, while the valid three-byte paragraph separator gives one.
const std::string Replacement = "\xEF\xBF\xBD";

struct TCase {
    const char* What;
    std::string Input;
    std::string Expected;
};

TEST(DisplayText, ReplacesWhatTheToolkitCannotShowAsOneLine) {
    const TCase Cases[] = {
        {"ASCII unchanged", "inet Adresse:192.0.2.1  ", "inet Adresse:192.0.2.1  "},
        {"valid UTF-8 unchanged",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        {"empty", "", ""},
        {"NUL", std::string("a\0b", 3), "a" + Replacement + "b"},
        {"lone Latin-1 byte",
         "Gr\xFC\xDF"
         "e",
         "Gr" + Replacement + Replacement + "e"},
        {"truncated sequence at the end", "ab\xE2\x82", "ab" + Replacement + Replacement},
        {"overlong encoding", "\xC0\xAF", Replacement + Replacement},
        {"UTF-16 surrogate", "\xED\xA0\x80", Replacement + Replacement + Replacement},
        {"line ends inside", "a\rb\nc", "a" + Replacement + "b" + Replacement + "c"},
        {"paragraph separator",
         "a\xE2\x80\xA9"
         "b",
         "a" + Replacement + "b"},
        {"other three-byte characters kept", "\xE2\x80\xA8\xE2\x80\x94", "\xE2\x80\xA8\xE2\x80\x94"},
        {"tab kept", "a\tb", "a\tb"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(DisplayText(Case.Input), Case.Expected);
    }
}

} // namespace
