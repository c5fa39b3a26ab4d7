#include "toolkit/TApplicationIcon.h"

#include "toolkit/ExceptionGuard.h"
#include "toolkit/IconPixbufs.h"

#include <gtk/gtk.h>

#include <utility>

struct TApplicationIcon::TCallbacks {
    static gboolean OnMapEvent(GtkWidget*, GdkEvent*, gpointer Data) {
        Guarded([&] {
            auto* Self = static_cast<TApplicationIcon*>(Data);
            Self->CancelPending();
            // Idle time comes after the first exposure has been drawn.
            Self->Idle_ = g_idle_add(&OnIdle, Self);
        });
        return FALSE;
    }

    static gboolean OnIdle(gpointer Data) {
        Guarded([&] {
            auto* Self = static_cast<TApplicationIcon*>(Data);
            Self->Idle_ = 0;
            Self->HandOver();
        });
        return FALSE;
    }
};

namespace {

// An icon of its own, by pictures or by theme name, or one the window took from the transient
// parent it was realized for.
bool HasIconOfItsOwn(GtkWindow* Window) {
    if (gtk_window_get_icon(Window) != nullptr || gtk_window_get_icon_name(Window) != nullptr)
        return true;
    GtkWindow* Parent = gtk_window_get_transient_for(Window);
    return Parent != nullptr && gtk_window_get_icon(Parent) != nullptr;
}

// A GList of borrowed pointers, freed with its cells only.
class TListOwner {
public:
    TListOwner() = default;
    explicit TListOwner(GList* List) : List_(List) {}
    TListOwner(const TListOwner&) = delete;
    TListOwner& operator=(const TListOwner&) = delete;
    ~TListOwner() { g_list_free(List_); }

    [[nodiscard]] GList* Get() const { return List_; }
    void Prepend(gpointer Item) { List_ = g_list_prepend(List_, Item); }

private:
    GList* List_ = nullptr;
};

} // namespace

TApplicationIcon::~TApplicationIcon() {
    CancelPending();
}

void TApplicationIcon::Load(std::string_view Name) {
    CancelPending();
    Images_ = FindIconGroup(Name);
    Name_ = Name;
}

void TApplicationIcon::HandOverOnceMapped(GtkWindow* Window) {
    CancelPending();
    if (Images_.empty())
        return;
    if (Window == nullptr) {
        Idle_ = g_idle_add(&TCallbacks::OnIdle, this);
        return;
    }
    Window_ = Window;
    g_object_add_weak_pointer(G_OBJECT(Window_), reinterpret_cast<gpointer*>(&Window_));
    MapHandler_ = g_signal_connect(Window_, "map-event", G_CALLBACK(&TCallbacks::OnMapEvent), this);
}

void TApplicationIcon::HandOver() {
    CancelPending();
    // Taken out first: an image that cannot be decoded is reported once, not at every attempt.
    const std::vector<TIconGroupImage> Images = std::exchange(Images_, {});
    if (Images.empty())
        return;
    const std::vector<TGObjectRef<GdkPixbuf>> Pixbufs = DecodeIconGroup(Name_, Images);
    TListOwner List;
    for (auto Pixbuf = Pixbufs.rbegin(); Pixbuf != Pixbufs.rend(); ++Pixbuf)
        List.Prepend(Pixbuf->Get());

    // Set through GDK, the pictures reach the X server as _NET_WM_ICON only; a window's icon list
    // set through GTK would also draw the largest image into an old-style WM_HINTS icon pixmap.
    const TListOwner Toplevels(gtk_window_list_toplevels());
    for (GList* Item = Toplevels.Get(); Item != nullptr; Item = Item->next) {
        GtkWindow* Window = GTK_WINDOW(Item->data);
        if (gtk_widget_get_realized(GTK_WIDGET(Window)) &&
            gtk_window_get_window_type(Window) != GTK_WINDOW_POPUP && !HasIconOfItsOwn(Window))
            gdk_window_set_icon_list(gtk_widget_get_window(GTK_WIDGET(Window)), List.Get());
    }
    gtk_window_set_default_icon_list(List.Get()); // takes its own references
}

void TApplicationIcon::CancelPending() {
    if (Window_ != nullptr) {
        g_signal_handler_disconnect(Window_, MapHandler_);
        g_object_remove_weak_pointer(G_OBJECT(Window_), reinterpret_cast<gpointer*>(&Window_));
        Window_ = nullptr;
    }
    MapHandler_ = 0;
    if (Idle_ != 0)
        g_source_remove(std::exchange(Idle_, 0U));
}
