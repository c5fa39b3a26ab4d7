// Feeds arbitrary bytes as one line of the network configuration command's output to the address
// extraction, and checks what its result must look like whatever the line holds.

#include "AddressEntry.h"
#include "FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view Marker = "inet Adresse:";
constexpr std::size_t RestLimit = 999;

bool IsBlankOrControl(char C) {
    return static_cast<unsigned char>(C) <= ' ';
}

// Trim returns a part of S, and what it cut off at either end are codes 0 to 32 only.
void CheckTrim(std::string_view S) {
    const std::string_view T = Trim(S);
    FuzzCheck(T.data() >= S.data() && T.data() + T.size() <= S.data() + S.size(),
              "Trim returned text outside its argument");
    const std::string_view Front = S.substr(0, static_cast<std::size_t>(T.data() - S.data()));
    const std::string_view Back = S.substr(Front.size() + T.size());
    FuzzCheck(std::all_of(Front.begin(), Front.end(), IsBlankOrControl) &&
                  std::all_of(Back.begin(), Back.end(), IsBlankOrControl),
              "Trim removed a byte above 32");
    FuzzCheck(T.empty() || (!IsBlankOrControl(T.front()) && !IsBlankOrControl(T.back())),
              "Trim left a byte of 32 or less at an end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Line(reinterpret_cast<const char*>(Data), Size);
    CheckTrim(Line);

    const auto Entry = IPAddrEntry(Line);
    const std::size_t MarkerAt = Line.find(Marker);
    FuzzCheck(Entry.has_value() == (MarkerAt != std::string_view::npos),
              "IPAddrEntry's result does not match whether the line holds the marker");
    if (!Entry)
        return 0;

    FuzzCheck(Entry->size() >= 2 && Entry->ends_with("  "), "the entry does not end with two blanks");
    const std::string_view Address = std::string_view(*Entry).substr(0, Entry->size() - 2);
    FuzzCheck(Trim(Address).size() == Address.size(), "the address has a byte of 32 or less at an end");
    FuzzCheck(Address.find(' ') == std::string_view::npos, "the address holds a blank");
    // It comes from the text behind the first marker, within the characters looked at.
    const std::string_view Rest = Line.substr(MarkerAt + Marker.size(), RestLimit);
    FuzzCheck(Rest.find(Address) != std::string_view::npos,
              "the address is not part of the text behind the marker");
    return 0;
}
