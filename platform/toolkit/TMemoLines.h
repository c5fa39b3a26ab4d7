#pragma once

#include "core/TMemoryBudget.h"
#include "toolkit/GtkTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A memo's text seen as lines: a live view of its buffer. A line ends with LF. Text after the
// last LF, as the user may type it, is an unfinished line and counts as one; an empty remainder
// after the last LF is no line.
//
// Appended lines are collected and reach the buffer in one insert: each insert into the toolkit's
// buffer has a fixed cost far above that of the text itself. They reach it at the end of the
// event's dispatch, before control goes back to the toolkit (the guard's end-of-dispatch hook), or
// earlier through Flush, so input can never land between appended lines. Count and the index
// operator include the collected lines; the buffer itself holds them only once handed over.
class TMemoLines {
public:
    // View is the memo's text view; Arrived runs after collected lines reached its buffer.
    TMemoLines(GtkTextView* View, std::function<void()> Arrived)
        : View_(View), Arrived_(std::move(Arrived)) {}
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;
    ~TMemoLines();

    [[nodiscard]] std::size_t Count() const;
    // Line Index without its line end; throws Exception for an index outside.
    [[nodiscard]] std::string operator[](std::size_t Index) const;
    // Appends S, followed by LF, at the end of the text and returns the new line's index. The
    // cost does not grow with the text. Throws std::bad_alloc when memory runs out, also when the
    // toolkit could not take the line: it ends the process on a failed allocation instead of
    // reporting it. A failed Add leaves the lines as they were.
    std::size_t Add(std::string_view S);

    // The collected lines, each followed by LF, that the buffer does not hold yet.
    [[nodiscard]] const std::string& Collected() const { return Pending_; }
    // Hands the collected lines to the buffer now; for code that works on the buffer itself.
    void Flush();
    // Forgets the collected lines; for a clear.
    void DiscardPending();

private:
    [[nodiscard]] GtkTextBuffer* RawBuffer() const;
    // The lines of the buffer, not counting the collected ones.
    [[nodiscard]] std::size_t BufferCount() const;

    GtkTextView* View_;
    std::function<void()> Arrived_;
    // The collected lines, each followed by LF.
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
