/*
 * Checks IPAddrEntry, which picks the address out of a line of network configuration output, and
 * Trim, which strips blanks and control characters.
 */
#include "AddressEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TCase {
    const char* What;
    std::string Line;
    // No value means the line has no marker; two blanks alone mean a marker without a usable
    // address.
    std::optional<std::string> Entry;
};

TEST(IPAddrEntry, TakesTheTextBehindTheMarkerUpToTheFirstBlank) {
    const std::string Marker = "inet Adresse:";
    // A found address is trimmed and gets two blanks appended. The blank ending it must be among
    // the 999 characters behind the marker: after 998 letters it counts, after 999 it is too late.
    const TCase Cases[] = {
        {"worked example", "          inet Adresse:192.0.2.10  Bcast:192.0.2.255", "192.0.2.10  "},
        {"no marker", "          inet 192.0.2.2  netmask 255.255.255.0", std::nullopt},
        {"marker differs in case", "inet adresse:192.0.2.10 ", std::nullopt},
        {"marker at the end", "x inet Adresse:", "  "},
        {"blank right behind the marker", "inet Adresse: 192.0.2.10 ", "  "},
        {"no blank behind the address", "inet Adresse:192.0.2.10", "  "},
        {"marker behind other characters", "xyzinet Adresse:10.0.0.1 x", "10.0.0.1  "},
        {"tab does not end the address", "inet Adresse:10.0.0.1\tBcast:10.0.0.255 x",
         "10.0.0.1\tBcast:10.0.0.255  "},
        {"first of two markers counts", "inet Adresse:1.2.3.4 inet Adresse:5.6.7.8 ", "1.2.3.4  "},
        {"doubled marker", "inet Adresse:inet Adresse:1.2.3.4 ", "inet  "},
        {"high bytes stay",
         "inet Adresse:\xC3\xA4"
         "1 ",
         "\xC3\xA4"
         "1  "},
        {"control characters trimmed",
         "inet Adresse:\x01"
         "1.2.3.4\x1F ",
         "1.2.3.4  "},
        {"blank as the 999th character", "inet Adresse:" + std::string(998, 'a') + " ",
         std::string(998, 'a') + "  "},
        {"first blank beyond the 999th", "inet Adresse:" + std::string(999, 'a') + " ", "  "},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(IPAddrEntry(Case.Line), Case.Entry);
    }
}

TEST(Trim, RemovesCodesUpTo32AtBothEnds) {
    // The explicit length keeps the leading zero byte and takes in the literal's final one.
    EXPECT_EQ(Trim(std::string("\0 \t\r\n x y \x1F", 12)), "x y");
    EXPECT_EQ(Trim("   "), "");
    // A0 is above 32 only as an unsigned value; as a signed char it would be negative and be
    // trimmed.
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
}

} // namespace
