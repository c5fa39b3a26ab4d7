// Listing: appending lines one at a time to a memo through Lines().Add, as the main window lists
// the command's output, against one insert of the same text into a bare text buffer. Also the
// cost per appended line at growing counts, which is to stay flat. What the toolkit does after
// the handler, laying out the lines in idle time, is printed beside it: it is the text view's
// work, the same for text that came in one insert.

#include "TBenchReport.h"
#include "TIfconfigText.h"
#include "TSamples.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/GObjectRef.h"
#include "toolkit/TForm.h"
#include "toolkit/TMemo.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What the event loop does once a handler has returned: the memo's deferred scroll runs then.
void HandlePendingEvents() {
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

// A form and its memo are made before the clock starts and freed after it stops. Returns the time
// of the Add calls, as a click handler makes them, up to the return to the toolkit, which hands
// the lines to the buffer; the time the toolkit then works until it is idle goes to Idle: the memo's
// deferred scroll, and the text view laying out the new lines.
double AddLines(const std::vector<std::string>& Lines, std::size_t Count, TSamples& Idle) {
    TForm Form(nullptr);
    TMemo* Memo = Form.InsertComponent(std::make_unique<TMemo>(Form));
    const TStopwatch Watch;
    Guarded([&] {
        for (std::size_t I = 0; I < Count; ++I)
            Memo->Lines().Add(Lines[I]);
    });
    const double Seconds = Watch.Seconds();
    const TStopwatch IdleWatch;
    HandlePendingEvents();
    Idle.Add(IdleWatch.Seconds());
    if (Memo->Lines().Count() != Count)
        throw std::runtime_error("the memo holds " + std::to_string(Memo->Lines().Count()) + " lines, not " +
                                 std::to_string(Count));
    return Seconds;
}

double InsertOnce(const std::string& Text) {
    const TGObjectRef<GtkTextBuffer> Buffer(gtk_text_buffer_new(nullptr));
    const TStopwatch Watch;
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer.Get(), &End);
    gtk_text_buffer_insert(Buffer.Get(), &End, Text.data(), static_cast<gint>(Text.size()));
    return Watch.Seconds();
}

// For comparison with the memo's idle time: one insert into the buffer of a text view placed as the
// memo's is, in a scrolled window in a window that is not shown, and the toolkit's work until it
// is idle.
double InsertIntoPlacedViewUntilIdle(const std::string& Text) {
    GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* Scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* View = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(View), GTK_WRAP_WORD);
    gtk_container_add(GTK_CONTAINER(Scrolled), View);
    gtk_container_add(GTK_CONTAINER(Window), Scrolled);
    // The memo's size in the program's layout, compiled in by the build (bench/CMakeLists.txt).
    constexpr GdkRectangle Memo1{MEMO1_BOUNDS};
    gtk_widget_set_size_request(Scrolled, Memo1.width, Memo1.height);
    GtkTextBuffer* Buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(View));
    HandlePendingEvents();
    const TStopwatch Watch;
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    gtk_text_buffer_insert(Buffer, &End, Text.data(), static_cast<gint>(Text.size()));
    HandlePendingEvents();
    const double Seconds = Watch.Seconds();
    gtk_widget_destroy(Window);
    return Seconds;
}

std::string Joined(const std::vector<std::string>& Lines, std::size_t Count) {
    std::string Text;
    for (std::size_t I = 0; I < Count; ++I)
        Text += Lines[I] + '\n';
    return Text;
}

std::string PerLine(double Seconds, std::size_t Count) {
    return TBenchReport::Format({Seconds / static_cast<double>(Count), TUnit::Seconds});
}

struct TSize {
    std::size_t Lines;
    int Repetitions;
};

} // namespace

int main(int Argc, char** Argv) try {
    if (!gtk_init_check(&Argc, &Argv))
        throw std::runtime_error("cannot open the display; scripts/bench starts Xvfb when DISPLAY is unset");
    const bool Quick = TBenchReport::Quick();
    const TBenchReport Report("Listing: TMemo Lines().Add against one insert into a bare text buffer");

    const std::vector<TSize> Sizes = Quick ? std::vector<TSize>{{1000, 5}, {10000, 3}}
                                           : std::vector<TSize>{{1000, 21}, {10000, 11}, {100000, 5}};
    const std::vector<std::string> Lines = TIfconfigText::Lines(Sizes.back().Lines);
    std::vector<double> OursPerLine;
    for (const TSize& Size : Sizes) {
        const std::string Text = Joined(Lines, Size.Lines);
        TSamples Idle;
        const TComparison Times = Compare(
            Size.Repetitions, [&] { return AddLines(Lines, Size.Lines, Idle); },
            [&] { return InsertOnce(Text); });
        TSamples ViewIdle;
        for (int I = 0; I < Size.Repetitions; ++I)
            ViewIdle.Add(InsertIntoPlacedViewUntilIdle(Text));
        const std::string Count = std::to_string(Size.Lines);
        Report.Ratio("Listing, " + Count + " lines", Times, 2.0);
        Report.Note("  per line: ours " + PerLine(Times.Ours.Median(), Size.Lines) + ", baseline " +
                    PerLine(Times.Baseline.Median(), Size.Lines));
        Report.Note("  then until the toolkit is idle (the text view lays out the lines): " +
                    TBenchReport::Format({Idle.Median(), TUnit::Seconds}) + ", " +
                    PerLine(Idle.Median(), Size.Lines) +
                    " per line; one insert into a text view placed "
                    "like the memo's, until idle: " +
                    TBenchReport::Format({ViewIdle.Median(), TUnit::Seconds}));
        OursPerLine.push_back(Times.Ours.Median() / static_cast<double>(Size.Lines));
    }
    Report.Ratio("Listing, cost per line at " + std::to_string(Sizes.back().Lines) + " lines against " +
                     std::to_string(Sizes.front().Lines),
                 {OursPerLine.back(), TUnit::Seconds}, {OursPerLine.front(), TUnit::Seconds}, 1.5,
                 "flat: within 1.5x");
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-listing: %s\n", Failure.what());
    return 1;
}
