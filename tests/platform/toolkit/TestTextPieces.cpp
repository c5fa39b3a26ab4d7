/*
 * Checks how PieceLength cuts a text into pieces of at most Max bytes, first by single cuts and
 * then by joining the pieces again.
 */
#include "toolkit/TextPieces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PieceLength, CutsAtTheLastLineEndOrBetweenCharacters) {
    const struct {
        const char* What;
        std::string Text;
        std::size_t Max;
        std::size_t Expected;
    } Cases[] = {
        {"fits", "ab\ncd\n", 6, 6},
        {"empty", "", 4, 0},
        {"cut after the last LF within the limit", "ab\ncd\nef\n", 7, 6},
        {"an LF right at the limit", "ab\ncd\n", 3, 3},
        {"one long line: cut between characters", "abcdef", 4, 4},
        // "ä" is C3 A4: a cut inside it moves before it.
        {"inside a two-byte character", "abc\xC3\xA4z", 4, 3},
        {"inside a four-byte character", "a\xF0\x9F\x98\x80z", 3, 1},
        {"right after a character", "ab\xC3\xA4z", 4, 4},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(PieceLength(Case.Text, Case.Max), Case.Expected);
    }
}

TEST(PieceLength, PiecesMakeUpTheWholeText) {
    const std::string Text = "eins\nzwei \xC3\xA4\xC3\xB6\xC3\xBC drei\n\nvier";
    // Starts at 4, the longest UTF-8 character, so that a whole character fits into any piece.
    for (std::size_t Max = 4; Max <= Text.size(); ++Max) {
        SCOPED_TRACE(Max);
        std::string Joined;
        for (std::string_view Rest = Text; !Rest.empty();) {
            const std::size_t Piece = PieceLength(Rest, Max);
            // An empty piece would leave Rest unchanged and the loop without end.
            ASSERT_GT(Piece, 0U);
            ASSERT_LE(Piece, Max);
            Joined.append(Rest.substr(0, Piece));
            Rest.remove_prefix(Piece);
        }
        EXPECT_EQ(Joined, Text);
    }
}

} // namespace
