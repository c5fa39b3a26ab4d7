#include "toolkit/TApplication.h"

#include "core/Exceptions.h"

#include <gtk/gtk.h>

TApplication* Application = nullptr;

namespace {

enum TErrorChoice : gint { GoOn = 1, EndProgram = 2 };

} // namespace

TApplication::TApplication()
    : TComponent(nullptr), EarlierReport_(SetEscapedExceptionReport(
                               [this](std::exception_ptr Escaped) { HandleException(Escaped); })) {}

TApplication::~TApplication() {
    SetEscapedExceptionReport(std::move(EarlierReport_));
}

void TApplication::Initialize() {
    Icon_.Load("MAINICON");
}

void TApplication::Run() {
    const bool Shown = MainForm_ != nullptr && ShowMainForm;
    if (Shown)
        MainForm_->Show();
    Icon_.HandOverOnceMapped(Shown ? MainForm_->Window() : nullptr);
    // A pass handles what is pending; only then, and only if nobody asked to stop, it waits.
    // Every toolkit entry into our code is guarded itself, so nothing escapes into the loop.
    while (true) {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        if (Terminated_)
            break;
        gtk_main_iteration_do(TRUE);
    }
}

void TApplication::HandleException(std::exception_ptr Escaped) {
    const std::string Message = MessageOf(Escaped, "Nicht genug Arbeitsspeicher", "Unbekannter Fehler");
    GtkWindow* Parent = MainForm_ != nullptr ? MainForm_->Window() : nullptr;
    GtkWidget* Dialog = gtk_message_dialog_new(Parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE,
                                               "Es ist ein Fehler aufgetreten.");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(Dialog), "%s", Message.c_str());
    gtk_window_set_title(GTK_WINDOW(Dialog), "Fehler");
    gtk_dialog_add_buttons(GTK_DIALOG(Dialog), "Programm beenden", EndProgram, "Weiter", GoOn, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(Dialog), GoOn);
    const gint Choice = gtk_dialog_run(GTK_DIALOG(Dialog));
    gtk_widget_destroy(Dialog);
    if (Choice == EndProgram) {
        ExitCode_ = 1;
        Terminate();
    }
}
