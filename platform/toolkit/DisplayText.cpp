/*
 * Splits the bytes into valid UTF-8 runs and single bytes that must be replaced. DisplayText finds
 * each run, and AppendValidRun copies it while replacing the line ends inside.
 */
#include "toolkit/DisplayText.h"

#include <glib.h>

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view ParagraphSeparator = "\xE2\x80\xA9";

// Copies a run of valid UTF-8, replacing the line ends in it.
void AppendValidRun(std::string& Out, std::string_view Run) {
    while (!Run.empty()) {
        // The byte E2 begins U+2029 but also other characters, such as the euro sign (E2 82 AC),
        // so a match still has to be checked.
        const auto Stop = Run.find_first_of("\r\n\xE2");
        if (Stop == std::string_view::npos) {
            Out.append(Run);
            return;
        }
        Out.append(Run.substr(0, Stop));
        Run.remove_prefix(Stop);
        if (Run.starts_with(ParagraphSeparator)) {
            Out.append(ReplacementCharacter);
            Run.remove_prefix(ParagraphSeparator.size());
        } else if (Run.front() == '\r' || Run.front() == '\n') {
            Out.append(ReplacementCharacter);
            Run.remove_prefix(1);
        } else {
            // Copying only the lead byte is enough: the continuation bytes match none of the
            // searched ones and go out with the next stretch.
            Out.push_back(Run.front());
            Run.remove_prefix(1);
        }
    }
}

} // namespace

std::string DisplayText(std::string_view Bytes) {
    std::string Out;
    Out.reserve(Bytes.size());
    while (!Bytes.empty()) {
        // g_utf8_validate stops at the first invalid byte and, given a length, at a NUL.
        const gchar* ValidEnd = nullptr;
        // The result can be ignored because ValidEnd is set either way, to the end of the input
        // when all of it is valid.
        g_utf8_validate(Bytes.data(), static_cast<gssize>(Bytes.size()), &ValidEnd);
        const auto ValidLength = static_cast<std::size_t>(ValidEnd - Bytes.data());
        AppendValidRun(Out, Bytes.substr(0, ValidLength));
        Bytes.remove_prefix(ValidLength);
        if (!Bytes.empty()) {
            Out.append(ReplacementCharacter);
            // Dropping one byte per round guarantees progress: 61 FF 62 becomes a, U+FFFD, b.
            Bytes.remove_prefix(1);
        }
    }
    return Out;
}
