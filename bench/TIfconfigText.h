#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Text shaped like the output of an older, German net-tools ifconfig: blocks of nine lines, one
// block per interface, with numbers that change from block to block. Lines average about 65
// bytes, each ends with LF, and a few hold non-ASCII UTF-8.
class TIfconfigText {
public:
    // The next line, without its line end.
    [[nodiscard]] std::string NextLine();

    // The first Count lines.
    [[nodiscard]] static std::vector<std::string> Lines(std::size_t Count);
    // Exactly Bytes bytes of lines, each with its LF; the last one is cut short to fit.
    [[nodiscard]] static std::string OfBytes(std::size_t Bytes);

private:
    unsigned Interface_ = 0;
    unsigned LineInBlock_ = 0;
};
