/*
 * Picks the address text out of one output line: IPAddrEntry cuts it out behind the marker, and
 * Trim strips both ends.
 */
#include "AddressEntry.h"

namespace {

constexpr std::string_view Marker = "inet Adresse:";
constexpr std::size_t RestLimit = 999;
constexpr std::string_view EntrySuffix = "  ";

bool IsTrimmed(char C) {
    return static_cast<unsigned char>(C) <= ' ';
}

} // namespace

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsTrimmed(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsTrimmed(S.back()))
        S.remove_suffix(1);
    return S;
}

std::optional<std::string> IPAddrEntry(std::string_view Line) {
    const auto N = Line.find(Marker);
    if (N == std::string_view::npos)
        return std::nullopt;
    const std::string_view S = Line.substr(N + Marker.size(), RestLimit);
    const auto Blank = S.find(' ');
    // With no blank in reach the head is empty, so the entry is just the two blanks; "inet
    // Adresse:x y" gives "x" and two blanks.
    const std::string_view Head =
        Blank == std::string_view::npos ? std::string_view() : S.substr(0, Blank + 1);
    std::string Entry(Trim(Head));
    Entry += EntrySuffix;
    return Entry;
}
