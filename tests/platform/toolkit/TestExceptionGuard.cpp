/*
 * Checks what Guarded does with an exception that leaves its body. While a TApplication lives, a
 * dialog reports it and the button pressed decides whether the program goes on; otherwise the
 * installed report function gets it, and without one that works the process dies. The dialog tests
 * press the button from a GLib timer, because Guarded returns only once the dialog is gone. The
 * report function is process-wide state, so the hook tests put the earlier one back.
 */
#include "core/Exceptions.h"
#include "support/ToolkitTest.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TApplication.h"
#include "toolkit/TMemo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What the error dialog showed, and which of its buttons the test pressed.
struct TDialogAnswer {
    const char* Button;
    std::string Shown;
    GtkTextBuffer* Watched = nullptr;
    // Stays at -1, which no buffer can report, unless Watched is set and a dialog was seen.
    int WatchedCharsWhenShown = -1;
};

void CollectLabels(GtkWidget* Widget, gpointer Texts) {
    if (GTK_IS_LABEL(Widget))
        *static_cast<std::string*>(Texts) += std::string(gtk_label_get_text(GTK_LABEL(Widget))) + "\n";
    else if (GTK_IS_CONTAINER(Widget))
        gtk_container_foreach(GTK_CONTAINER(Widget), &CollectLabels, Texts);
}

// A matching button is clicked and not searched further; any other container is searched
// recursively. The whole caption is compared as GTK returns it, so an underscore marking a
// mnemonic would have to be part of Label.
void PressButtonLabelled(GtkWidget* Widget, gpointer Label) {
    if (GTK_IS_BUTTON(Widget) && gtk_button_get_label(GTK_BUTTON(Widget)) != nullptr &&
        std::string(gtk_button_get_label(GTK_BUTTON(Widget))) == static_cast<const char*>(Label))
        gtk_button_clicked(GTK_BUTTON(Widget));
    else if (GTK_IS_CONTAINER(Widget))
        gtk_container_foreach(GTK_CONTAINER(Widget), &PressButtonLabelled, Label);
}

// Answers the dialog as a user would, once it is up.
gboolean AnswerDialog(gpointer Data) {
    auto& Answer = *static_cast<TDialogAnswer*>(Data);
    GList* Toplevels = gtk_window_list_toplevels();
    for (GList* Item = Toplevels; Item != nullptr; Item = Item->next) {
        GtkWidget* Window = GTK_WIDGET(Item->data);
        // Other toplevels, such as a test's own form, are passed over, and a dialog not yet
        // visible is left for the next tick.
        if (GTK_IS_MESSAGE_DIALOG(Window) && gtk_widget_get_visible(Window)) {
            CollectLabels(Window, &Answer.Shown);
            if (Answer.Watched != nullptr)
                Answer.WatchedCharsWhenShown = gtk_text_buffer_get_char_count(Answer.Watched);
            // Pressed last, so that the texts and the character count are taken while the dialog
            // is still up.
            PressButtonLabelled(Window, const_cast<char*>(Answer.Button));
        }
    }
    g_list_free(Toplevels);
    return TRUE; // until the dialog is gone
}

// Each test gets a new fixture and so a new App, which is why the exit code and the terminated
// state start afresh. Application points at it only between SetUp and TearDown.
class ExceptionGuardTest : public testing::Test {
protected:
    void SetUp() override {
        RequireToolkit();
        Application = &App;
    }
    void TearDown() override { Application = nullptr; }

    TDialogAnswer Fail(const char* Button, TMemo* Memo = nullptr) {
        TDialogAnswer Answer{Button, {}};
        if (Memo != nullptr)
            Answer.Watched = gtk_text_view_get_buffer(Memo->TextView());
        // The timer keeps a pointer to the local Answer, so it has to be removed before this
        // method returns. That point is reached because Guarded does not let the exception out.
        const guint Timer = g_timeout_add(50, &AnswerDialog, &Answer);
        Guarded([&] {
            // The text goes in before the throw, so the dialog test can tell whether the change
            // had reached the GTK buffer by the time the dialog came up.
            if (Memo != nullptr)
                Memo->Lines().Add("halfway");
            throw Exception("Speicher reicht nicht");
        });
        g_source_remove(Timer);
        return Answer;
    }

    TApplication App;
};

TEST_F(ExceptionGuardTest, EscapedExceptionIsShownAndTheProgramGoesOn) {
    const TDialogAnswer Answer = Fail("Weiter");
    EXPECT_NE(Answer.Shown.find("Speicher reicht nicht"), std::string::npos) << Answer.Shown;
    EXPECT_FALSE(App.Terminated());
    EXPECT_EQ(App.ExitCode(), 0);
}

TEST_F(ExceptionGuardTest, UserCanEndTheProgramAfterAFailure) {
    Fail("Programm beenden");
    EXPECT_TRUE(App.Terminated());
    EXPECT_EQ(App.ExitCode(), 1);
}

TEST_F(ExceptionGuardTest, DialogShowsTheWindowAsTheHandlerLeftIt) {
    TForm Form(nullptr);
    TMemo* Memo = Form.InsertComponent(std::make_unique<TMemo>(Form));
    const TDialogAnswer Answer = Fail("Weiter", Memo);
    EXPECT_EQ(Answer.WatchedCharsWhenShown, 8); // "halfway" and its line end
}

TEST_F(ExceptionGuardTest, NothingEscapesWhenTheBodyReturns) {
    bool Ran = false;
    Guarded([&] { Ran = true; });
    EXPECT_TRUE(Ran);
    EXPECT_FALSE(App.Terminated());
}

// What happened in guarded entries, in order.
std::vector<std::string>& Happened() {
    // NoteEndOfDispatch takes no argument, so it reaches the log through this static, which is
    // built on first use.
    static std::vector<std::string> Log;
    return Log;
}

void NoteEndOfDispatch() noexcept {
    Happened().emplace_back("end");
}

TEST(ExceptionGuardHooksTest, EndOfDispatchRunsAfterTheBodyAndBeforeTheReport) {
    struct TCase {
        const char* What;
        bool Throws;
        std::vector<std::string> Happened;
    };
    const TCase Cases[] = {
        {"the body returns", false, {"body", "end"}},
        {"the body throws", true, {"body", "end", "report: kaputt"}},
    };
    AtEndOfDispatch(&NoteEndOfDispatch);
    AtEndOfDispatch(&NoteEndOfDispatch); // a second registration changes nothing
    const TEscapedExceptionReport Earlier = SetEscapedExceptionReport(
        [](std::exception_ptr Escaped) { Happened().push_back("report: " + MessageOf(Escaped, "?", "?")); });
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // Without this the second case would still hold the entries of the first.
        Happened().clear();
        Guarded([&] {
            Happened().emplace_back("body");
            if (Case.Throws)
                throw Exception("kaputt");
        });
        EXPECT_EQ(Happened(), Case.Happened);
    }
    SetEscapedExceptionReport(Earlier);
}

TEST(ExceptionGuardHooksTest, AnApplicationReportsWhileItLivesThenTheEarlierReportIsBack) {
    RequireToolkit();
    std::string Reported;
    const TEscapedExceptionReport Earlier = SetEscapedExceptionReport(
        [&](std::exception_ptr Escaped) { Reported = MessageOf(Escaped, "?", "?"); });
    { TApplication App; }
    // App has already been destroyed in its own scope, so Reported is filled only if that handed
    // reporting back to the function installed above.
    Guarded([] { throw Exception("kaputt"); });
    EXPECT_EQ(Reported, "kaputt");
    SetEscapedExceptionReport(Earlier);
}

TEST(ExceptionGuardHooksDeathTest, WithoutAWorkingReportTheFailureEndsTheProcess) {
    // The death test forks (its "fast" style): the "threadsafe" one runs the test program anew,
    // which qemu-user cannot do for an armhf program.
    struct TCase {
        const char* What;
        TEscapedExceptionReport Report;
        const char* Message;
    };
    const TCase Cases[] = {
        {"no report", nullptr, "vesparin: kaputt"},
        {"the report fails itself", [](std::exception_ptr) { throw Exception("no dialog"); },
         "vesparin: no dialog"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const TEscapedExceptionReport Earlier = SetEscapedExceptionReport(Case.Report);
        // The child process dies and this one goes on, so the earlier report can be restored.
        // Message is matched against what the child wrote to stderr; in the second case it is the
        // text of the report's own exception, not "kaputt".
        EXPECT_DEATH(Guarded([] { throw Exception("kaputt"); }), Case.Message);
        SetEscapedExceptionReport(Earlier);
    }
}

} // namespace
