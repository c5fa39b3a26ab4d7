#pragma once

#include "core/LayoutStream.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The build-time side of the window layout: reading its description and writing the stream that
// the program embeds.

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

// The binary stream. WriteLayoutStream(ReadLayoutStream(b)) == b for every valid b.
[[nodiscard]] std::vector<std::uint8_t> WriteLayoutStream(const TLayoutComponent& Root);
