#pragma once

#include <string>
#include <string_view>

// Makes bytes safe to hand to the toolkit as one line of text. The toolkit drops a whole insert
// that is not valid UTF-8 and cuts text at a NUL, so each byte that is not part of a valid UTF-8
// sequence, and each NUL, becomes U+FFFD. Line ends inside the text (CR, LF, U+2029) become
// U+FFFD as well, so that one line stays one line. Valid text comes back unchanged.
[[nodiscard]] std::string DisplayText(std::string_view Bytes);
