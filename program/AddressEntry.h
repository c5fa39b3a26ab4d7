#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address text that a line of the network configuration command's German output carries:
// the text behind the first "inet Adresse:" up to and including the first blank (looking at no
// more than 999 characters), trimmed, followed by two blanks. No entry for a line without the
// marker; the marker is compared byte for byte, so case counts.
[[nodiscard]] std::optional<std::string> IPAddrEntry(std::string_view Line);

// Removes the leading and trailing characters with codes 0 to 32; bytes from 128 up stay.
[[nodiscard]] std::string_view Trim(std::string_view S);
