#pragma once

#include "core/TMemoryBudget.h"

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TMemo;

// The memo's text seen as lines: a live view of its buffer. Every line in the buffer ends with
// LF, so the empty last line of the buffer is not a line of the list.
//
// Appended lines are collected and reach the buffer in one insert: each insert into the toolkit's
// buffer has a fixed cost far above that of the text itself. They reach it before anything reads
// the text, and before control goes back to the toolkit (Guarded flushes), so nothing outside
// sees the difference, and input can never land between appended lines.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& Memo) : Memo_(Memo) {}
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;
    ~TMemoLines();

    [[nodiscard]] std::size_t Count();
    // Line Index without its line end; throws Exception for an index outside.
    [[nodiscard]] std::string operator[](std::size_t Index);
    // Appends S, followed by LF, at the end of the text and returns the new line's index. The
    // cost does not grow with the text. Throws std::bad_alloc when memory runs out, also when the
    // toolkit could not take the line: it ends the process on a failed allocation instead of
    // reporting it. A failed Add leaves the lines as they were.
    std::size_t Add(std::string_view S);

    // Hands the collected lines to the buffer.
    void Flush();
    // Forgets the collected lines; for a clear.
    void DiscardPending();

private:
    [[nodiscard]] GtkTextBuffer* RawBuffer() const;

    TMemo& Memo_;
    std::string Pending_;
    std::size_t PendingLines_ = 0;
    // The lines that the buffer ended with LF when the collecting began.
    std::size_t BaseLines_ = 0;
    // What may still be allocated, taken when the collecting begins and again as it grows; the
    // collected text's room and what the collected lines needed at that time.
    TMemoryBudget Budget_;
    std::size_t CapacityAtRefresh_ = 0;
    std::uint64_t NeedAtRefresh_ = 0;
};

// Flushes the collected lines of every memo; Guarded calls it before it returns to the toolkit.
void FlushPendingLines() noexcept;
