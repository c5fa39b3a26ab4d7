#include "platform/TMemoLines.h"

#include "platform/DisplayText.h"
#include "platform/Exceptions.h"
#include "platform/TMemo.h"

#include <glib.h>

#include <memory>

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
    gtk_text_buffer_insert(Buffer, &End, Line.data(), static_cast<gint>(Line.size()));
    gtk_text_buffer_place_cursor(Buffer, &End);
    Memo_.ScrollToCursorLater();
    return static_cast<std::size_t>(gtk_text_buffer_get_line_count(Buffer) - 2);
}
