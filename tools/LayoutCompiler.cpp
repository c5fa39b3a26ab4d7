// layoutc <input.layout> <output.stream>
//
// Compiles a readable layout description into the layout stream the program embeds. The output is
// written beside its final name and renamed into place, so a failed run leaves no partial file.

#include "LayoutText.h"
#include "BuildFiles.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: layoutc <input.layout> <output.stream>\n");
        return 2;
    }
    const std::string Input = argv[1];
    try {
        ReplaceFile(argv[2], WriteLayoutStream(ParseLayoutText(ReadWholeFile(Input))));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "layoutc: %s: %s\n", Input.c_str(), Error.what());
        return 1;
    }
    return 0;
}
