/*
 * Derives each line from two counters, the interface number and the position within its block, so
 * a fresh generator repeats the same text. Lines and OfBytes each start their own generator and
 * call NextLine until they have enough.
 */
#include "TIfconfigText.h"

#include <cstdio>

namespace {

template <class... TArguments> std::string Printed(const char* Format, TArguments... Arguments) {
    char Line[160];
    const int Length = std::snprintf(Line, sizeof Line, Format, Arguments...);
    return std::string(Line, static_cast<std::size_t>(Length));
}

} // namespace

std::string TIfconfigText::NextLine() {
    const unsigned I = Interface_;
    // Stays within 1 to 254, so interface 254 has the same host number as interface 0.
    const unsigned Host = I % 254 + 1;
    // The remainder keeps the count below 99999989: interface 0 gets 1000003, interface 99 wraps
    // round to 311.
    const unsigned long Packets = 1000003UL * (I + 1) % 99999989UL;
    std::string Line;
    switch (LineInBlock_) {
    case 0:
        // The last three address bytes are the low 24 bits of the interface number: 258 gives
        // 00:01:02.
        Line = Printed("eth%-7u Link encap:Ethernet  Hardware Adresse 52:54:00:%02x:%02x:%02x  ", I,
                       (I >> 16) & 0xff, (I >> 8) & 0xff, I & 0xff);
        break;
    case 1:
        Line = Printed("          inet Adresse:192.0.2.%u  Bcast:192.0.2.255  Maske:255.255.255.0", Host);
        break;
    case 2:
        Line =
            Printed("          inet6-Adresse: fe80::5054:ff:fe00:%x/64 G\xC3\xBCltigkeitsbereich:Verbindung",
                    I & 0xffff);
        break;
    case 3:
        Line = "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metrik:1";
        break;
    case 4:
        Line = Printed("          RX packets:%lu errors:0 dropped:%u overruns:0 frame:0", Packets, I % 7);
        break;
    case 5:
        Line = Printed("          TX packets:%lu errors:0 dropped:0 overruns:0 carrier:0", Packets / 3);
        break;
    case 6:
        Line = "          Kollisionen:0 Sendewarteschlangenl\xC3\xA4nge:1000 ";
        break;
    case 7:
        Line = Printed("          RX bytes:%lu (%.1f MiB)  TX bytes:%lu (%.1f MiB)", Packets * 900,
                       static_cast<double>(Packets * 900) / 1048576.0, Packets * 300,
                       static_cast<double>(Packets * 300) / 1048576.0);
        break;
    // Position 8 leaves Line empty, which makes the blank line that closes a block.
    default:
        break;
    }
    if (++LineInBlock_ == 9) {
        LineInBlock_ = 0;
        ++Interface_;
    }
    return Line;
}

std::vector<std::string> TIfconfigText::Lines(std::size_t Count) {
    TIfconfigText Source;
    std::vector<std::string> Result;
    Result.reserve(Count);
    while (Result.size() < Count)
        Result.push_back(Source.NextLine());
    return Result;
}

std::string TIfconfigText::OfBytes(std::size_t Bytes) {
    TIfconfigText Source;
    std::string Text;
    // The loop can overshoot by at most one line, which with its line end fits in the extra 160
    // bytes, so the buffer need not grow.
    Text.reserve(Bytes + 160);
    while (Text.size() < Bytes) {
        Text += Source.NextLine();
        Text += '\n';
    }
    Text.resize(Bytes);
    // The cut may fall inside a line, so its last byte becomes the line end: 5 bytes give "eth0"
    // and LF. With 0 bytes there is no last byte to replace.
    if (!Text.empty())
        Text.back() = '\n';
    return Text;
}
