#pragma once

#include <string_view>

// Names in a layout (classes, components, properties, handlers, enumeration values) are
// identifiers: [A-Za-z_][A-Za-z0-9_]*. The readable description and the stream agree on this.
[[nodiscard]] bool IsLayoutIdentStart(char C);
[[nodiscard]] bool IsLayoutIdentChar(char C);
[[nodiscard]] bool IsLayoutIdentifier(std::string_view Text);
