#include "toolkit/TextPieces.h"

std::size_t PieceLength(std::string_view Text, std::size_t Max) {
    if (Text.size() <= Max)
        return Text.size();
    if (const std::size_t Lf = Text.substr(0, Max).rfind('\n'); Lf != std::string_view::npos)
        return Lf + 1;
    // Back off over continuation bytes (10xxxxxx) to the start of the character that Max cuts.
    std::size_t Length = Max;
    while (Length > 0 && (static_cast<unsigned char>(Text[Length]) & 0xC0) == 0x80)
        --Length;
    return Length;
}
