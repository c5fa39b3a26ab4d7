#include "toolkit/TForm.h"

#include "core/Exceptions.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TMemo.h"
#include "toolkit/TSpeedButton.h"

#include <gtk/gtk.h>

namespace {

constexpr int SurfaceEvents = GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                              GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK;

unsigned ClicksOf(const GdkEventButton& Event) {
    switch (Event.type) {
    case GDK_2BUTTON_PRESS:
        return 2;
    case GDK_3BUTTON_PRESS:
        return 3;
    default:
        return 1;
    }
}

} // namespace

// Toolkit entries, each a trampoline into the members of the same purpose. Pointer events reach
// the surface from the windows inside it too (the text area's), in those windows' coordinates;
// only the surface's own window tells where the pointer is on the surface.
struct TForm::TToolkitEntries {
    static TForm& FormOf(gpointer Self) { return *static_cast<TForm*>(Self); }
    static bool OnSurface(const TForm& Form, GdkWindow* Window) {
        return Window == gtk_layout_get_bin_window(GTK_LAYOUT(Form.Surface_));
    }

    static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer Self) {
        Guarded([&] { FormOf(Self).Close(); });
        return TRUE; // the window stays; the close action decides what happens to it
    }

    static gboolean OnExpose(GtkWidget*, GdkEventExpose* Event, gpointer Self) {
        TForm& Form = FormOf(Self);
        if (OnSurface(Form, Event->window))
            Guarded([&] { Form.Paint(Event->window, Event->area); });
        return FALSE; // the layout goes on to draw the widget controls
    }

    // The press grabs the pointer for the surface (X does so for the window that took the
    // press), so its release arrives here even outside the window.
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* Event, gpointer Self) {
        Guarded([&] {
            TForm& Form = FormOf(Self);
            if (!OnSurface(Form, Event->window))
                return;
            Form.Pointer_.Press(Event->button, Event->x, Event->y, ClicksOf(*Event));
            Form.ShowPointer();
        });
        return TRUE;
    }

    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* Event, gpointer Self) {
        Guarded([&] {
            TForm& Form = FormOf(Self);
            if (OnSurface(Form, Event->window))
                Form.ShowPointer(Form.Pointer_.Release(Event->button, Event->x, Event->y));
        });
        return TRUE;
    }

    static gboolean OnMotion(GtkWidget*, GdkEventMotion* Event, gpointer Self) {
        Guarded([&] {
            TForm& Form = FormOf(Self);
            if (!OnSurface(Form, Event->window))
                return;
            Form.Pointer_.Motion(Event->x, Event->y);
            Form.ShowPointer();
        });
        return TRUE;
    }

    static gboolean OnEnter(GtkWidget*, GdkEventCrossing* Event, gpointer Self) {
        Guarded([&] {
            TForm& Form = FormOf(Self);
            if (!OnSurface(Form, Event->window))
                return;
            // A virtual crossing passes through the surface into a window inside it, so the
            // pointer is not on the surface itself.
            if (Event->detail == GDK_NOTIFY_VIRTUAL || Event->detail == GDK_NOTIFY_NONLINEAR_VIRTUAL)
                Form.Pointer_.Leave();
            else
                Form.Pointer_.Enter(Event->x, Event->y);
            Form.ShowPointer();
        });
        return FALSE;
    }

    // Into a window inside the surface, or out of the window.
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* Event, gpointer Self) {
        Guarded([&] {
            TForm& Form = FormOf(Self);
            if (!OnSurface(Form, Event->window))
                return;
            Form.Pointer_.Leave();
            Form.ShowPointer();
        });
        return FALSE;
    }
};

TForm::TForm(TComponent* Owner)
    : TComponent(Owner), Window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      Surface_(gtk_layout_new(nullptr, nullptr)), ButtonStyle_(gtk_button_new()) {
    gtk_container_add(GTK_CONTAINER(Window_), Surface_);
    gtk_widget_add_events(Surface_, SurfaceEvents);
    gtk_widget_set_no_show_all(ButtonStyle_, TRUE);
    gtk_layout_put(GTK_LAYOUT(Surface_), ButtonStyle_, 0, 0);

    g_signal_connect(Window_, "delete-event", G_CALLBACK(&TToolkitEntries::OnDeleteEvent), this);
    g_signal_connect(Surface_, "expose-event", G_CALLBACK(&TToolkitEntries::OnExpose), this);
    g_signal_connect(Surface_, "button-press-event", G_CALLBACK(&TToolkitEntries::OnButtonPress), this);
    g_signal_connect(Surface_, "button-release-event", G_CALLBACK(&TToolkitEntries::OnButtonRelease), this);
    g_signal_connect(Surface_, "motion-notify-event", G_CALLBACK(&TToolkitEntries::OnMotion), this);
    g_signal_connect(Surface_, "enter-notify-event", G_CALLBACK(&TToolkitEntries::OnEnter), this);
    g_signal_connect(Surface_, "leave-notify-event", G_CALLBACK(&TToolkitEntries::OnLeave), this);
}

TForm::~TForm() {
    // The controls let go of their widgets first; the window then takes the rest with it.
    SpeedButtons_.clear();
    Pointer_ = {};
    ActiveControl_ = nullptr;
    DestroyComponents();
    gtk_widget_destroy(Window_);
}

GtkWindow* TForm::Window() const {
    return GTK_WINDOW(Window_);
}

void TForm::SetCaption(const std::string& Caption) {
    Caption_ = Caption;
    gtk_window_set_title(GTK_WINDOW(Window_), Caption_.c_str());
}

void TForm::Show() {
    gtk_widget_show_all(Window_);
    if (ActiveControl_ != nullptr)
        ActiveControl_->SetFocus();
    gtk_window_present(GTK_WINDOW(Window_));
}

void TForm::Close() {
    if (!CloseQuery())
        return;
    auto* FormOwner = dynamic_cast<TFormOwner*>(Owner());
    const TCloseAction Action =
        FormOwner != nullptr && FormOwner->IsMainForm(*this) ? TCloseAction::caFree : TCloseAction::caHide;
    if (Action == TCloseAction::caFree)
        FormOwner->Terminate();
    else
        gtk_widget_hide(Window_);
}

void TForm::SetProperty(const TLayoutProperty& Property) {
    const auto& Name = Property.Name;
    if (Name == "Caption") {
        SetCaption(StringProperty(*this, Property));
    } else if (Name == "Left" || Name == "Top") {
        int X = 0;
        int Y = 0;
        gtk_window_get_position(GTK_WINDOW(Window_), &X, &Y);
        (Name == "Left" ? X : Y) = IntegerProperty(*this, Property);
        gtk_window_move(GTK_WINDOW(Window_), X, Y);
    } else if (Name == "Width" || Name == "Height" || Name == "ClientWidth" || Name == "ClientHeight") {
        // Without a menu bar the client area is the whole window, so both pairs mean one size.
        const int Value = IntegerProperty(*this, Property);
        if (Value <= 0)
            throw EReadError("Property " + Name + " of " + this->Name + " must be positive");
        int Width = 0;
        int Height = 0;
        gtk_window_get_default_size(GTK_WINDOW(Window_), &Width, &Height);
        (Name.ends_with("Width") ? Width : Height) = Value;
        gtk_window_set_default_size(GTK_WINDOW(Window_), Width, Height);
    } else {
        UnknownProperty(*this, Property);
    }
}

void TForm::ControlAdded(TControl& Control) {
    if (auto* Button = dynamic_cast<TSpeedButton*>(&Control)) {
        SpeedButtons_.push_back(Button);
        Pointer_.Add({Button->Left(), Button->Top(), Button->Width(), Button->Height()});
    }
    if (auto* Memo = dynamic_cast<TMemo*>(&Control); Memo != nullptr && Memo->TabOrder() >= 0)
        if (ActiveControl_ == nullptr || Memo->TabOrder() < ActiveControl_->TabOrder())
            ActiveControl_ = Memo;
}

void TForm::PlaceWidget(GtkWidget* Widget, const TControl& Control) {
    gtk_layout_put(GTK_LAYOUT(Surface_), Widget, Control.Left(), Control.Top());
    gtk_widget_set_size_request(Widget, Control.Width(), Control.Height());
}

void TForm::MoveWidget(GtkWidget* Widget, const TControl& Control) {
    gtk_layout_move(GTK_LAYOUT(Surface_), Widget, Control.Left(), Control.Top());
    gtk_widget_set_size_request(Widget, Control.Width(), Control.Height());
}

void TForm::InvalidateControl(const TControl& Control) {
    if (GdkWindow* Bin = gtk_layout_get_bin_window(GTK_LAYOUT(Surface_))) {
        const GdkRectangle Area{Control.Left(), Control.Top(), Control.Width(), Control.Height()};
        gdk_window_invalidate_rect(Bin, &Area, FALSE);
    }
}

void TForm::Paint(GdkWindow* Surface, const GdkRectangle& Area) {
    for (const auto* Button : SpeedButtons_) {
        GdkRectangle Bounds{Button->Left(), Button->Top(), Button->Width(), Button->Height()};
        GdkRectangle Damage;
        if (gdk_rectangle_intersect(&Area, &Bounds, &Damage))
            Button->Paint(Surface, ButtonStyle_, Damage);
    }
}

void TForm::ShowPointer(std::optional<std::size_t> Clicked) {
    for (std::size_t Button = 0; Button < SpeedButtons_.size(); ++Button)
        SpeedButtons_[Button]->SetState(Pointer_.State(Button));
    if (Clicked)
        SpeedButtons_[*Clicked]->Click();
}
