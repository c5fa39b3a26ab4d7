#include "toolkit/TMemoLines.h"

#include "core/Exceptions.h"
#include "toolkit/DisplayText.h"
#include "toolkit/ExceptionGuard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

void FlushPendingLines() noexcept;

// The line lists that hold collected lines. One thread runs all of this; no lock needed. Made
// when a list first collects, which is when the hand-over joins the end of every dispatch.
struct TPendingRegistry {
    TPendingRegistry() { AtEndOfDispatch(&FlushPendingLines); }
    std::vector<TMemoLines*> Lists;
};

std::vector<TMemoLines*>& WithPendingLines() {
    static TPendingRegistry Registry;
    return Registry.Lists;
}

void Forget(TMemoLines* Lines) {
    std::erase(WithPendingLines(), Lines);
}

// Hands every list's collected lines to its buffer.
void FlushPendingLines() noexcept {
    // Flushing takes a list out of the registry, so work on a copy of it.
    const std::vector<TMemoLines*> Lists = std::exchange(WithPendingLines(), {});
    for (TMemoLines* Lines : Lists)
        Lines->Flush();
}

bool IsAt(GtkTextBuffer* Buffer, GtkTextMark* Mark, const GtkTextIter& Place) {
    GtkTextIter Where;
    gtk_text_buffer_get_iter_at_mark(Buffer, &Where, Mark);
    return gtk_text_iter_equal(&Where, &Place);
}

// Line Index of the buffer, without its line end.
std::string LineOfBuffer(GtkTextBuffer* Buffer, std::size_t Index) {
    GtkTextIter Start;
    gtk_text_buffer_get_iter_at_line(Buffer, &Start, static_cast<gint>(Index));
    GtkTextIter End = Start;
    if (!gtk_text_iter_ends_line(&End))
        gtk_text_iter_forward_to_line_end(&End);
    const std::unique_ptr<gchar, decltype(&g_free)> Text(gtk_text_buffer_get_text(Buffer, &Start, &End, TRUE),
                                                         &g_free);
    return Text.get();
}

// The lines of the buffer that end with LF.
std::size_t EndedLines(GtkTextBuffer* Buffer) {
    return static_cast<std::size_t>(gtk_text_buffer_get_line_count(Buffer) - 1);
}

} // namespace

TMemoLines::~TMemoLines() {
    Forget(this);
}

GtkTextBuffer* TMemoLines::RawBuffer() const {
    return gtk_text_view_get_buffer(View_);
}

std::size_t TMemoLines::BufferCount() const {
    GtkTextBuffer* Buffer = RawBuffer();
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    // Text after the last LF is an unfinished line, which counts; an empty remainder does not.
    return EndedLines(Buffer) + (gtk_text_iter_starts_line(&End) ? 0 : 1);
}

std::size_t TMemoLines::Count() const {
    // The first collected line finishes an unfinished last line of the buffer.
    return PendingLines_ == 0 ? BufferCount() : EndedLines(RawBuffer()) + PendingLines_;
}

std::string TMemoLines::operator[](std::size_t Index) const {
    if (Index >= Count())
        throw Exception("List index (" + std::to_string(Index) + ") out of bounds");
    GtkTextBuffer* Buffer = RawBuffer();
    const std::size_t Ended = EndedLines(Buffer);
    if (PendingLines_ == 0 || Index < Ended)
        return LineOfBuffer(Buffer, Index);
    std::string_view Rest = Pending_;
    for (std::size_t Skip = Index - Ended; Skip > 0; --Skip)
        Rest.remove_prefix(Rest.find('\n') + 1);
    const std::string_view Collected = Rest.substr(0, Rest.find('\n'));
    if (Index > Ended)
        return std::string(Collected);
    return LineOfBuffer(Buffer, Ended) + std::string(Collected);
}

std::size_t TMemoLines::Add(std::string_view S) {
    if (PendingLines_ == 0) {
        BaseLines_ = static_cast<std::size_t>(gtk_text_buffer_get_line_count(RawBuffer()) - 1);
        WithPendingLines().push_back(this);
    }
    Pending_ += DisplayText(S);
    Pending_.push_back('\n');
    ++PendingLines_;
    return BaseLines_ + PendingLines_ - 1;
}

void TMemoLines::Flush() {
    if (PendingLines_ == 0)
        return;
    Forget(this);
    const std::string Text = std::exchange(Pending_, {});
    PendingLines_ = 0;
    GtkTextBuffer* Buffer = RawBuffer();
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    // Placing the cursor makes the view lay out the cursor's line. Both selection marks stay to
    // the right of text inserted where they are, so a cursor already at the end, with nothing
    // selected, is still there afterwards.
    const bool CursorAtEnd = IsAt(Buffer, gtk_text_buffer_get_insert(Buffer), End) &&
                             IsAt(Buffer, gtk_text_buffer_get_selection_bound(Buffer), End);
    gtk_text_buffer_insert(Buffer, &End, Text.data(), static_cast<gint>(Text.size()));
    if (!CursorAtEnd)
        gtk_text_buffer_place_cursor(Buffer, &End);
    if (Arrived_)
        Arrived_();
}

void TMemoLines::DiscardPending() {
    Forget(this);
    Pending_.clear();
    PendingLines_ = 0;
}
