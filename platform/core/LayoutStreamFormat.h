#pragma once

// The layout stream, the binary form of a layout that the program embeds:
//
//   stream    := signature component            nothing may follow the root
//   signature := 'V' 'L' 'S' '1'
//   component := string ClassName, string Name,
//                { kind string Name value } 0x00,        the properties, in order
//                { 0x01 component } 0x00                  the children, in order
//   kind      := 0x01 int32 | 0x02 string | 0x03 string   integer, string, identifier
//   int32     := four bytes, little-endian two's complement
//   string    := uint32 byte count, little-endian, then the bytes
//
// Class names, component names, property names and identifier values are identifiers as the
// readable description writes them; string values are any bytes. Components nest at most
// LayoutMaxDepth deep. Every tree has exactly one encoding, so a valid stream survives being read
// and written again unchanged.

#include <cstdint>

inline constexpr std::uint8_t LayoutSignature[] = {'V', 'L', 'S', '1'};

// The byte before each property (its kind) and before each child; LayoutEnd closes either list.
enum TLayoutTag : std::uint8_t {
    LayoutEnd = 0x00,
    LayoutInteger = 0x01,
    LayoutString = 0x02,
    LayoutIdent = 0x03,
    LayoutChild = 0x01,
};
