// A bare GTK+ 2 program that builds the main window's widgets by hand, with no platform layer: a
// window titled Form1 with a drawing surface, the hidden button that lends its style, a framed
// scrolled text view, and three buttons painted on the surface. The start-up benchmark's baseline.

#include "MainLayoutBounds.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace {

// The places the program's layout gives, written by the layout compiler (bench/CMakeLists.txt).
constexpr GdkRectangle Form1{FORM1_BOUNDS};
constexpr GdkRectangle Buttons[] = {{SPEEDBUTTON1_BOUNDS}, {SPEEDBUTTON2_BOUNDS}, {SPEEDBUTTON3_BOUNDS}};
constexpr GdkRectangle Memo1{MEMO1_BOUNDS};

gboolean OnExpose(GtkWidget* Surface, GdkEventExpose* Event, gpointer ButtonStyle) {
    if (Event->window != gtk_layout_get_bin_window(GTK_LAYOUT(Surface)))
        return FALSE;
    auto* Style = static_cast<GtkWidget*>(ButtonStyle);
    for (const GdkRectangle& Button : Buttons) {
        GdkRectangle Damage;
        if (gdk_rectangle_intersect(&Event->area, &Button, &Damage))
            gtk_paint_box(gtk_widget_get_style(Style), Event->window, GTK_STATE_NORMAL, GTK_SHADOW_OUT,
                          &Damage, Style, "button", Button.x, Button.y, Button.width, Button.height);
    }
    return FALSE;
}

} // namespace

int main(int Argc, char** Argv) {
    if (!gtk_init_check(&Argc, &Argv)) {
        std::fprintf(stderr, "bench-bare-window: cannot open the display\n");
        return 1;
    }
    GtkWidget* Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(Window), "Form1");
    gtk_window_move(GTK_WINDOW(Window), Form1.x, Form1.y);
    gtk_window_set_default_size(GTK_WINDOW(Window), Form1.width, Form1.height);
    g_signal_connect(Window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* Surface = gtk_layout_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(Window), Surface);
    gtk_widget_add_events(Surface, GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK);

    GtkWidget* ButtonStyle = gtk_button_new();
    gtk_widget_set_no_show_all(ButtonStyle, TRUE);
    gtk_layout_put(GTK_LAYOUT(Surface), ButtonStyle, 0, 0);
    g_signal_connect(Surface, "expose-event", G_CALLBACK(OnExpose), ButtonStyle);

    GtkWidget* Frame = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Frame), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Frame), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    GtkWidget* View = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(View), GTK_WRAP_WORD);
    gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(View), FALSE);
    gtk_container_add(GTK_CONTAINER(Frame), View);
    gtk_layout_put(GTK_LAYOUT(Surface), Frame, Memo1.x, Memo1.y);
    gtk_widget_set_size_request(Frame, Memo1.width, Memo1.height);

    gtk_widget_show_all(Window);
    gtk_widget_grab_focus(View);
    gtk_window_present(GTK_WINDOW(Window));
    gtk_main();
    return 0;
}
