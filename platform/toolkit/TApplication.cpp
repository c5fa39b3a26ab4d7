#include "toolkit/TApplication.h"

#include "core/Exceptions.h"
#include "toolkit/GObjectRef.h"
#include "toolkit/IconGroup.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

TApplication* Application = nullptr;

namespace {

TGObjectRef<GdkPixbuf> PixbufOf(const TIconImage& Image) {
    TGObjectRef<GdkPixbuf> Pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, Image.Width, Image.Height));
    const int Stride = gdk_pixbuf_get_rowstride(Pixbuf.Get());
    guchar* Pixels = gdk_pixbuf_get_pixels(Pixbuf.Get());
    const auto RowBytes = static_cast<std::size_t>(Image.Width) * 4;
    for (int Row = 0; Row < Image.Height; ++Row)
        std::copy_n(Image.Rgba.data() + static_cast<std::size_t>(Row) * RowBytes, RowBytes,
                    Pixels + static_cast<std::ptrdiff_t>(Row) * Stride);
    return Pixbuf;
}

enum TErrorChoice : gint { GoOn = 1, EndProgram = 2 };

} // namespace

TApplication::TApplication()
    : TComponent(nullptr), EarlierReport_(SetEscapedExceptionReport(
                               [this](std::exception_ptr Escaped) { HandleException(Escaped); })) {}

TApplication::~TApplication() {
    SetEscapedExceptionReport(std::move(EarlierReport_));
}

void TApplication::Initialize() {
    std::vector<TGObjectRef<GdkPixbuf>> Pixbufs;
    for (const auto& Image : LoadIconGroup("MAINICON"))
        Pixbufs.push_back(PixbufOf(Image));
    if (Pixbufs.empty())
        return;
    GList* List = nullptr;
    for (const auto& Pixbuf : Pixbufs)
        List = g_list_append(List, Pixbuf.Get());
    gtk_window_set_default_icon_list(List); // takes its own references
    g_list_free(List);
}

void TApplication::Run() {
    if (MainForm_ != nullptr && ShowMainForm)
        MainForm_->Show();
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
    const std::string Message = MessageOf(Escaped, "Unbekannter Fehler");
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
