#include "platform/TMemoLines.h"

#include "platform/DisplayText.h"
#include "platform/Exceptions.h"
#include "platform/TMemo.h"

#include <glib.h>

#include <memory>

namespace {

bool IsAt(GtkTextBuffer* Buffer, GtkTextMark* Mark, const GtkTextIter& Place) {
    GtkTextIter Where;
    gtk_text_buffer_get_iter_at_mark(Buffer, &Where, Mark);
    return gtk_text_iter_equal(&Where, &Place);
}

} // namespace

std::size_t TMemoLines::Count() const {
    GtkTextBuffer* Buffer = Memo_.Buffer();
    const int Lines = gtk_text_buffer_get_line_count(Buffer);
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    // Text after the last LF is an unfinished line, which counts; an empty remainder does not.
    return static_cast<std::size_t>(gtk_text_iter_starts_line(&End) ? Lines - 1 : Lines);
}

std::string TMemoLines::operator[](std::size_t Index) const {
    if (Index >= Count())
        throw Exception("List index (" + std::to_string(Index) + ") out of bounds");
    GtkTextBuffer* Buffer = Memo_.Buffer();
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
    GtkTextBuffer* Buffer = Memo_.Buffer();
    std::string Line = DisplayText(S);
    Line.push_back('\n');
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    // Placing the cursor makes the view lay out the cursor's line, which costs more than the
    // insert. Both selection marks stay to the right of text inserted where they are, so a cursor
    // already at the end, with nothing selected, is still there afterwards.
    const bool CursorAtEnd = IsAt(Buffer, gtk_text_buffer_get_insert(Buffer), End) &&
                             IsAt(Buffer, gtk_text_buffer_get_selection_bound(Buffer), End);
    gtk_text_buffer_insert(Buffer, &End, Line.data(), static_cast<gint>(Line.size()));
    if (!CursorAtEnd)
        gtk_text_buffer_place_cursor(Buffer, &End);
    Memo_.ScrollToCursorLater();
    return static_cast<std::size_t>(gtk_text_buffer_get_line_count(Buffer) - 2);
}
