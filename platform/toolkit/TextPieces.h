#pragma once

#include <cstddef>
#include <string_view>

// The toolkit takes the length of a text as an int, so text of 2 GiB and more goes to it in
// pieces. PieceLength gives the length of the first piece of Text, valid UTF-8, for pieces of at
// most Max bytes: all of Text when it fits, else up to and including the last LF within Max, else
// (a single line longer than Max) the longest prefix within Max that ends between characters.
// Max is at least 4, the longest character, so that every piece holds something.
[[nodiscard]] std::size_t PieceLength(std::string_view Text, std::size_t Max);
