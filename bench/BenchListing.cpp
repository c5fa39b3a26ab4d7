// Listing: appending lines one at a time to a memo through Lines().Add, as the main window lists
// the command's output, against one insert of the same text into a bare text buffer. Also the
// cost per appended line at growing counts, which is to stay flat. What the toolkit does after
// the handler, laying out the lines in idle time, is printed beside it: it is the text view's
// work, the same for text that came in one insert.
//
// Then the whole listing of a million lines as the user sees it, each in a process of its own for
// its peak memory: the lines added to a memo in a shown window until the text view has laid them
// out and scrolled to the end, against a bare text view in a shown window that gets the same text
// in one insert and scrolls the same way. Time and memory go mostly to the text view.

#include "MainLayoutBounds.h"
#include "ProcessFigures.h"
#include "TBenchReport.h"
#include "TIfconfigText.h"
#include "TSamples.h"
#include "core/TProcess.h"
#include "core/TStringList.h"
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
#include <string_view>
#include <sys/wait.h>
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

struct TPlacedView {
    GtkWidget* Window;
    GtkWidget* View;
};

// A bare text view set up as the memo's: framed, word-wrapping, scrolled as it needs, at the
// memo's size in the program's layout (MainLayoutBounds.h, bench/CMakeLists.txt), in a window not
// yet shown.
TPlacedView PlacedView() {
    GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* Scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Scrolled), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    GtkWidget* View = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(View), GTK_WRAP_WORD);
    gtk_container_add(GTK_CONTAINER(Scrolled), View);
    gtk_container_add(GTK_CONTAINER(Window), Scrolled);
    constexpr GdkRectangle Memo1{MEMO1_BOUNDS};
    gtk_widget_set_size_request(Scrolled, Memo1.width, Memo1.height);
    return {Window, View};
}

// For comparison with the memo's idle time: one insert into the buffer of a text view placed as the
// memo's is, in a scrolled window in a window that is not shown, and the toolkit's work until it
// is idle.
double InsertIntoPlacedViewUntilIdle(const std::string& Text) {
    const auto [Window, View] = PlacedView();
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

// One whole listing: its time up to the idle toolkit, the part of it up to the text in the buffer,
// and how far the process's peak memory grew.
struct TWhole {
    double Seconds = 0;
    double InsertSeconds = 0;
    double PeakGrowth = 0;
    double OutputBytes = 0; // the listed lines with their line ends
};

// Lets the toolkit map a shown window and draw it before anything is timed.
void SettleShownWindow() {
    for (int Pass = 0; Pass < 10; ++Pass) {
        HandlePendingEvents();
        g_usleep(20000);
    }
}

// The text view must have scrolled to its end, or the layout was not all done.
void CheckScrolledToEnd(GtkTextView* View) {
    GtkAdjustment* Vertical = gtk_text_view_get_vadjustment(View);
    if (gtk_adjustment_get_value(Vertical) + gtk_adjustment_get_page_size(Vertical) <
        gtk_adjustment_get_upper(Vertical) - 1)
        throw std::runtime_error("the text view did not scroll to its end");
}

// The memo of the main window, with its place, size and scroll bars, in a shown form.
TWhole WholeThroughMemo(const std::vector<std::string>& Lines) {
    TForm Form(nullptr);
    TMemo* Memo = Form.InsertComponent(std::make_unique<TMemo>(Form));
    constexpr GdkRectangle Memo1{MEMO1_BOUNDS};
    for (const TLayoutProperty& Property :
         {TLayoutProperty{"Left", Memo1.x}, TLayoutProperty{"Top", Memo1.y},
          TLayoutProperty{"Width", Memo1.width}, TLayoutProperty{"Height", Memo1.height},
          TLayoutProperty{"ScrollBars", TLayoutIdent{"ssAutoBoth"}}})
        Memo->SetProperty(Property);
    Form.Show();
    SettleShownWindow();
    TWhole Whole;
    const std::size_t Before = PeakResident();
    const TStopwatch Watch;
    Guarded([&] {
        for (const std::string& Line : Lines)
            Memo->Lines().Add(Line);
    });
    Whole.InsertSeconds = Watch.Seconds();
    HandlePendingEvents();
    Whole.Seconds = Watch.Seconds();
    Whole.PeakGrowth = static_cast<double>(PeakResident() - Before);
    CheckScrolledToEnd(Memo->TextView());
    return Whole;
}

// A bare text view placed as the memo's, the text in one insert, then scrolled to the end.
TWhole WholeThroughBareView(const std::string& Text) {
    const auto [Window, View] = PlacedView();
    gtk_widget_show_all(Window);
    SettleShownWindow();
    GtkTextBuffer* Buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(View));
    TWhole Whole;
    const std::size_t Before = PeakResident();
    const TStopwatch Watch;
    GtkTextIter End;
    gtk_text_buffer_get_end_iter(Buffer, &End);
    gtk_text_buffer_insert(Buffer, &End, Text.data(), static_cast<gint>(Text.size()));
    Whole.InsertSeconds = Watch.Seconds();
    gtk_text_buffer_get_end_iter(Buffer, &End);
    gtk_text_buffer_place_cursor(Buffer, &End);
    gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(View), gtk_text_buffer_get_insert(Buffer), 0.0, TRUE, 0.0,
                                 1.0);
    HandlePendingEvents();
    Whole.Seconds = Watch.Seconds();
    Whole.PeakGrowth = static_cast<double>(PeakResident() - Before);
    CheckScrolledToEnd(GTK_TEXT_VIEW(View));
    gtk_widget_destroy(Window);
    return Whole;
}

// Run in a child of its own (--whole memo|bare LINES): prints the figures of one whole listing.
int MeasureWhole(std::string_view Who, std::size_t Count) {
    const std::vector<std::string> Lines = TIfconfigText::Lines(Count);
    const std::string Text = Joined(Lines, Count);
    TWhole Whole = Who == "memo" ? WholeThroughMemo(Lines) : WholeThroughBareView(Text);
    Whole.OutputBytes = static_cast<double>(Text.size());
    std::printf("%.9f %.9f %.0f %.0f\n", Whole.Seconds, Whole.InsertSeconds, Whole.PeakGrowth,
                Whole.OutputBytes);
    return 0;
}

TWhole WholeInFreshProcess(const std::string& Who, std::size_t Count) {
    TStringList SL;
    TProcess AProcess;
    AProcess.CommandLine = "/proc/self/exe --whole " + Who + " " + std::to_string(Count);
    AProcess.Options.Include(TProcessOption::poUsePipes);
    AProcess.Execute();
    SL.LoadFromStream(AProcess.Output());
    AProcess.WaitOnExit();
    const int Status = AProcess.ExitStatus();
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || SL.Count() != 1)
        throw std::runtime_error("the whole listing through the " + Who + " failed");
    TWhole Whole;
    if (std::sscanf(std::string(SL[0]).c_str(), "%lf %lf %lf %lf", &Whole.Seconds, &Whole.InsertSeconds,
                    &Whole.PeakGrowth, &Whole.OutputBytes) != 4)
        throw std::runtime_error("the whole listing through the " + Who + " printed no figures");
    return Whole;
}

TFigure Seconds(double Value) {
    return {Value, TUnit::Seconds};
}

TFigure Bytes(double Value) {
    return {Value, TUnit::Bytes};
}

} // namespace

int main(int Argc, char** Argv) try {
    if (!gtk_init_check(&Argc, &Argv))
        throw std::runtime_error("cannot open the display; scripts/bench starts Xvfb when DISPLAY is unset");
    if (Argc == 4 && std::string_view(Argv[1]) == "--whole")
        return MeasureWhole(Argv[2], std::stoul(Argv[3]));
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

    const std::size_t WholeCount = Quick ? 20000 : 1000000;
    const std::string Count = std::to_string(WholeCount);
    const TWhole Memo = WholeInFreshProcess("memo", WholeCount);
    const TWhole Bare = WholeInFreshProcess("bare", WholeCount);
    const double OutputBytes = Memo.OutputBytes;
    Report.Note("whole listing of " + Count + " lines (" + TBenchReport::Format(Bytes(OutputBytes)) +
                "), to the end laid out, each in a fresh process:");
    Report.Note("  the memo: " + TBenchReport::Format(Seconds(Memo.Seconds)) +
                ", of it the Add calls up to the "
                "buffer " +
                TBenchReport::Format(Seconds(Memo.InsertSeconds)) + "; peak memory growth " +
                TBenchReport::Format(Bytes(Memo.PeakGrowth)));
    Report.Note("  a bare text view: " + TBenchReport::Format(Seconds(Bare.Seconds)) +
                ", of it the one insert " + TBenchReport::Format(Seconds(Bare.InsertSeconds)) +
                "; peak memory growth " + TBenchReport::Format(Bytes(Bare.PeakGrowth)));
    Report.Ratio("Listing, " + Count + " lines, whole: time", Seconds(Memo.Seconds), Seconds(Bare.Seconds),
                 1.1, "within 1.1x of a bare view");
    Report.Ratio("Listing, " + Count + " lines, whole: of it the Add calls", Seconds(Memo.InsertSeconds),
                 Seconds(Bare.InsertSeconds), 2.0, "within 2x of one insert");
    Report.Ratio("Listing, " + Count + " lines, whole: peak memory", Bytes(Memo.PeakGrowth),
                 Bytes(Bare.PeakGrowth), 1.1, "within 1.1x of a bare view");
    Report.Ratio("Listing, " + Count + " lines, whole: peak memory against the output",
                 Bytes(Memo.PeakGrowth), Bytes(OutputBytes), 5.0, "at most 5x the output size");
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-listing: %s\n", Failure.what());
    return 1;
}
