// Writes ifconfig-like lines to standard output for the command-run benchmark: "--lines N" writes
// the first N lines, "--bytes N" exactly N bytes of lines.

#include "TIfconfigText.h"
#include "core/ESystemError.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void WriteAll(std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t Written = ::write(STDOUT_FILENO, Text.data(), Text.size());
        if (Written < 0 && errno == EINTR)
            continue;
        CheckCall("write", Written);
        Text.remove_prefix(static_cast<std::size_t>(Written));
    }
}

std::string JoinedLines(std::size_t Count) {
    std::string Text;
    for (const std::string& Line : TIfconfigText::Lines(Count))
        Text += Line + '\n';
    return Text;
}

// One block, made once and written again and again: making 64 MiB of text line by line would
// cost more than moving it through the pipe, and would hide what the reader costs.
void WriteBytes(std::size_t Bytes) {
    constexpr std::size_t BlockSize = 1 << 20;
    const std::string Block = TIfconfigText::OfBytes(BlockSize);
    for (; Bytes >= BlockSize; Bytes -= BlockSize)
        WriteAll(Block);
    WriteAll(TIfconfigText::OfBytes(Bytes));
}

} // namespace

int main(int Argc, char** Argv) try {
    const std::string_view Mode = Argc == 3 ? Argv[1] : "";
    if (Mode != "--lines" && Mode != "--bytes") {
        std::fprintf(stderr, "usage: %s --lines COUNT | --bytes COUNT\n", Argv[0]);
        return 2;
    }
    const std::size_t Count = std::stoull(Argv[2]);
    if (Mode == "--lines")
        WriteAll(JoinedLines(Count));
    else
        WriteBytes(Count);
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "%s: %s\n", Argv[0], Failure.what());
    return 1;
}
