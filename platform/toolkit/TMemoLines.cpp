#include "toolkit/TMemoLines.h"

#include "core/Exceptions.h"
#include "toolkit/DisplayText.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TextPieces.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// What the toolkit allocates for appended text besides the text collected here: the buffer's
// lines and text segments, and the text view's layout of each line, which it makes in idle time
// after the handler, to scroll. The toolkit ends the process when one of these allocations fails,
// so Add holds them against what the process can still allocate before the lines go to it.
//
// Measured with GTK+ 2.24.33 and GLib 2.74.6 (Debian 12): the growth of the heap in use after one
// insert of N lines of k bytes each (N = 200000 and 400000 gave the same; 20000 for k >= 1000)
// into the buffer of a text view placed as the memo's, and after the view had laid them out, for k
// from 0 to 4000. On x86-64 the mapped address space grew by as much, to a few bytes a line.
//   x86-64: buffer 119.4 bytes a line for k up to 10, then one byte a byte in steps of 16 (135.4
//           for k = 16 to 25, 151.4 at 40, 215.4 at 100, 1111.7 at 1000, 4119.9 at 4000); layout
//           32 to 35 bytes a line, 46 for a line of 4000 bytes, which wraps.
//   armhf, under qemu-arm: buffer 59.7 bytes a line for k = 0, then one byte a byte in steps of 8
//           (67.7 at 10, 99.7 at 40, 163.7 at 100, 1060 at 1000); layout 24 to 28 bytes a line.
// The constants are these figures rounded up, a whole step of the rounding included.
constexpr bool Is64Bit = sizeof(void*) == 8;
constexpr std::uint64_t BufferPerLine = Is64Bit ? 136 : 68;
constexpr std::uint64_t LayoutPerLine = Is64Bit ? 40 : 32;
// An appended line: its place in the buffer, its layout, and its text once more in the buffer.
constexpr TMemoryCost AppendedLineCost{BufferPerLine + LayoutPerLine, 1};
// A line already in the buffer when the collecting begins may not be laid out yet.
constexpr TMemoryCost BufferLineCost{LayoutPerLine, 0};
// Below this need the figures taken when the collecting began stay good for the whole batch.
constexpr std::uint64_t RefreshStep = 1024 * 1024;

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
    // Everything that can fail comes before the first change, so that a failed Add leaves the
    // collected lines as they were: a line without its line end would run into the next one.
    const std::string Line = DisplayText(S);
    const bool Starts = PendingLines_ == 0;
    const std::size_t Base =
        Starts ? static_cast<std::size_t>(gtk_text_buffer_get_line_count(RawBuffer()) - 1) : BaseLines_;
    const std::size_t Size = Pending_.size() + Line.size() + 1;
    const std::size_t Room = Pending_.capacity();
    const std::size_t Capacity = Size <= Room ? Room : std::max(Size, 2 * Room);
    // What the toolkit will need for the collected lines with this one, and what the collected
    // text has grown since the figures were taken.
    const auto Need = [&] {
        return AppendedLineCost.Of(PendingLines_ + 1, Size) + BufferLineCost.Of(Base, 0) +
               (Capacity - std::min(Capacity, CapacityAtRefresh_));
    };
    bool Fresh = false;
    const auto Refresh = [&] {
        Budget_.Refresh();
        CapacityAtRefresh_ = Room;
        NeedAtRefresh_ = Need();
        Fresh = true;
    };
    // The figures are taken when the collecting begins and again each time the need has doubled
    // past a first step, a dozen times for the largest listing: no system call for each line. A
    // line is refused on fresh figures only.
    if (Starts || Need() > std::max(2 * NeedAtRefresh_, RefreshStep))
        Refresh();
    if (!Budget_.Fits(Need()) && !Fresh)
        Refresh();
    if (!Budget_.Fits(Need()))
        throw std::bad_alloc();
    Pending_.reserve(Capacity);
    if (Starts)
        WithPendingLines().push_back(this);
    // Nothing from here on can fail: the room is there.
    Pending_.append(Line);
    Pending_.push_back('\n');
    BaseLines_ = Base;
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
    // The insert leaves End behind the inserted text, where the next piece goes.
    for (std::string_view Rest = Text; !Rest.empty();) {
        const std::size_t Piece = PieceLength(Rest, std::numeric_limits<gint>::max());
        gtk_text_buffer_insert(Buffer, &End, Rest.data(), static_cast<gint>(Piece));
        Rest.remove_prefix(Piece);
    }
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
