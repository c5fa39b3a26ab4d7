#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A window layout: a tree of components, each with its class, its name and its properties in the
// order they were written. It travels in two forms: a readable description kept beside the code,
// and a compact binary stream embedded in the program. The program reads only the stream; the
// description is compiled into it at build time (tools/LayoutText.h). Both readers throw EReadError with a
// message that says what is wrong and where; neither trusts its input.

// An identifier value: an enumeration value (ssAutoBoth) or the name of a handler method.
struct TLayoutIdent {
    std::string Name;
    bool operator==(const TLayoutIdent&) const = default;
};

using TLayoutValue = std::variant<std::int32_t, std::string, TLayoutIdent>;

struct TLayoutProperty {
    std::string Name;
    TLayoutValue Value;
    bool operator==(const TLayoutProperty&) const = default;
};

struct TLayoutComponent {
    std::string ClassName;
    std::string Name;
    std::vector<TLayoutProperty> Properties;
    std::vector<TLayoutComponent> Children;
    bool operator==(const TLayoutComponent&) const = default;
};

// Both readers reject a layout nested deeper than this many components (the root counts as one),
// so a hostile input cannot exhaust the stack.
inline constexpr int LayoutMaxDepth = 64;

// The binary stream, as tools/LayoutText.h writes it.
[[nodiscard]] TLayoutComponent ReadLayoutStream(std::span<const std::uint8_t> Stream);
