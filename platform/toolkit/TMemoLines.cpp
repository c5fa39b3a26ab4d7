#include "toolkit/TMemoLines.h"

#include "toolkit/DisplayText.h"
#include "core/Exceptions.h"
#include "toolkit/TMemo.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The line lists that hold collected lines. One thread runs all of this; no lock needed.
std::vector<TMemoLines*>& WithPendingLines() {
    static std::vector<TMemoLines*> Lists;
    return Lists;
}

void Forget(TMemoLines* Lines) {
    std::erase(WithPendingLines(), Lines);
}

bool IsAt(GtkTextBuffer* Buffer, GtkTextMark* Mark, const GtkTextIter& Place) {
    GtkTextIter Where;
    gtk_text_buffer_get_iter_at_mark(Buffer, &Where, Mark);
    return gtk_text_iter_equal(&Where, &Place);
}

} // namespace

TMemoLines::~TMemoLines() {
    Forget(this);
}

GtkTextBuffer* TMemoLines::RawBuffer() const {
    return gtk_text_view_get_buffer(Memo_.TextView());
}

std::size_t TMemoLines::Count() {
    Flush();
    GtkTextBuffer* Buffer = RawBuffer();
    const int Lines = gtk_text_buffer_get_line_count(Buffer);
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    // Text after the last LF is an unfinished line, which counts; an empty remainder does not.
    return static_cast<std::size_t>(gtk_text_iter_starts_line(&End) ? Lines - 1 : Lines);
}

std::string TMemoLines::operator[](std::size_t Index) {
    if (Index >= Count())
        throw Exception("List index (" + std::to_string(Index) + ") out of bounds");
    GtkTextBuffer* Buffer = RawBuffer();
    GtkTextIter Start;
    gtk_text_buffer_get_iter_at_line(Buffer, &Start, static_cast<gint>(Index));
    GtkTextIter End = Start;
    if (!gtk_text_iter_ends_line(&End))
        gtk_text_iter_forward_to_line_end(&End);
    const std::unique_ptr<gchar, decltype(&g_free)> Text(gtk_text_buffer_get_text(Buffer, &Start, &End, TRUE),
                                                         &g_free);
    return Text.get();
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
    Memo_.ScrollToCursorLater();
}

void TMemoLines::DiscardPending() {
    Forget(this);
    Pending_.clear();
    PendingLines_ = 0;
}

void FlushPendingLines() noexcept {
    // Flushing takes a list out of the registry, so work on a copy of it.
    const std::vector<TMemoLines*> Lists = std::exchange(WithPendingLines(), {});
    for (TMemoLines* Lines : Lists)
        Lines->Flush();
}
