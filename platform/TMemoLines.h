#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <string>
#include <string_view>

class TMemo;

// The memo's text seen as lines: a live view of its buffer. Every line in the buffer ends with
// LF, so the empty last line of the buffer is not a line of the list.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& Memo) : Memo_(Memo) {}

    [[nodiscard]] std::size_t Count() const;
    // Line Index without its line end; throws Exception for an index outside.
    [[nodiscard]] std::string operator[](std::size_t Index) const;
    // Appends S, followed by LF, at the end of the text and returns the new line's index. The
    // cost does not grow with the text: the end is found in the buffer's tree, nothing re-read.
    std::size_t Add(std::string_view S);

private:
    TMemo& Memo_;
};
