#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A window layout: a tree of components, each with its class, its name and its properties in the
// order they were written. It travels in two forms: a readable description kept beside the code,
// and a compact binary stream embedded in the program. Both readers throw EReadError with a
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

// The readable description, for example:
//
//   Form1: TForm1 {
//     Left = 263
//     Caption = "Form1"
//     SpeedButton1: TSpeedButton {
//       OnClick = SpeedButton1Click
//     }
//   }
//
// Values are decimal integers (optionally negative), double-quoted strings with \" and \\ as
// the only escapes, or identifiers. '#' starts a comment that runs to the end of the line.
[[nodiscard]] TLayoutComponent ParseLayoutText(std::string_view Text);

// Both readers reject a layout nested deeper than this many components (the root counts as one),
// so a hostile input cannot exhaust the stack.
inline constexpr int LayoutMaxDepth = 64;

// Whether Text is a name as the description writes them: [A-Za-z_][A-Za-z0-9_]*.
[[nodiscard]] bool IsLayoutIdentifier(std::string_view Text);

// The binary stream. WriteLayoutStream(ReadLayoutStream(b)) == b for every valid b.
[[nodiscard]] std::vector<std::uint8_t> WriteLayoutStream(const TLayoutComponent& Root);
[[nodiscard]] TLayoutComponent ReadLayoutStream(std::span<const std::uint8_t> Stream);
