#include "toolkit/TForm.h"

#include "toolkit/ExceptionGuard.h"
#include "core/Exceptions.h"
#include "core/Resources.h"
#include "toolkit/TApplication.h"
#include "toolkit/TMemo.h"
#include "toolkit/TSpeedButton.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

bool RequireDerivedFormResource = false;

namespace {

struct TControlClass {
    const char* Name;
    std::unique_ptr<TControl> (*Create)(TForm& Parent);
};

template <class T> std::unique_ptr<TControl> CreateControl(TForm& Parent) {
    return std::make_unique<T>(Parent);
}

constexpr TControlClass ControlClasses[] = {
    {"TSpeedButton", &CreateControl<TSpeedButton>},
    {"TMemo", &CreateControl<TMemo>},
};

constexpr int SurfaceEvents = GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                              GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK;

std::string UpperCase(std::string Text) {
    std::ranges::transform(Text, Text.begin(),
                           [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    return Text;
}

} // namespace

TForm::TForm(TComponent* Owner)
    : TComponent(Owner), Window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      Surface_(gtk_layout_new(nullptr, nullptr)), ButtonStyle_(gtk_button_new()) {
    gtk_container_add(GTK_CONTAINER(Window_), Surface_);
    gtk_widget_add_events(Surface_, SurfaceEvents);
    gtk_widget_set_no_show_all(ButtonStyle_, TRUE);
    gtk_layout_put(GTK_LAYOUT(Surface_), ButtonStyle_, 0, 0);

    g_signal_connect(Window_, "delete-event", G_CALLBACK(&TForm::OnDeleteEvent), this);
    g_signal_connect(Surface_, "expose-event", G_CALLBACK(&TForm::OnExpose), this);
    g_signal_connect(Surface_, "button-press-event", G_CALLBACK(&TForm::OnButtonPress), this);
    g_signal_connect(Surface_, "button-release-event", G_CALLBACK(&TForm::OnButtonRelease), this);
    g_signal_connect(Surface_, "motion-notify-event", G_CALLBACK(&TForm::OnMotion), this);
    g_signal_connect(Surface_, "leave-notify-event", G_CALLBACK(&TForm::OnLeave), this);
}

TForm::~TForm() {
    // The controls let go of their widgets first; the window then takes the rest with it.
    SpeedButtons_.clear();
    Captured_ = Hot_ = nullptr;
    ActiveControl_ = nullptr;
    DestroyComponents();
    gtk_widget_destroy(Window_);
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
    // The main form's close action frees it, which ends the application; the form itself lives
    // on until the application is freed. Any other form is hidden.
    const TCloseAction Action = Application != nullptr && Application->MainForm() == this
                                    ? TCloseAction::caFree
                                    : TCloseAction::caHide;
    if (Action == TCloseAction::caFree)
        Application->Terminate();
    else
        gtk_widget_hide(Window_);
}

void TForm::InitResourceComponent() {
    if (ClassName() == "TForm")
        return;
    const std::string ResourceName = UpperCase(ClassName());
    const auto Layout = FindResource(RT_RCDATA, ResourceName);
    if (!Layout) {
        if (RequireDerivedFormResource)
            throw EResNotFound(
                "Form resource " + ClassName() +
                " not found. For resourceless forms CreateNew constructor must be used. See the "
                "global variable RequireDerivedFormResource.");
        return;
    }
    ReadLayout(ReadLayoutStream(*Layout));
}

void TForm::ReadLayout(const TLayoutComponent& Root) {
    if (Root.ClassName != ClassName())
        throw EReadError("The layout describes a " + Root.ClassName + ", not a " + ClassName());
    Name = Root.Name;
    for (const auto& Property : Root.Properties)
        SetProperty(Property);
    for (const auto& Child : Root.Children) {
        const auto* Class =
            std::ranges::find_if(ControlClasses, [&](const auto& C) { return Child.ClassName == C.Name; });
        if (Class == std::end(ControlClasses))
            throw EReadError("Unknown class " + Child.ClassName + " of component " + Child.Name);
        if (!Child.Children.empty())
            throw EReadError("Component " + Child.Name + " (" + Child.ClassName + ") cannot hold components");
        auto Created = Class->Create(*this);
        Created->Name = Child.Name;
        TControl* Control = InsertComponent(std::move(Created));
        BindField(*Control);
        for (const auto& Property : Child.Properties)
            Control->SetProperty(Property);
        if (auto* Button = dynamic_cast<TSpeedButton*>(Control))
            SpeedButtons_.push_back(Button);
        if (auto* Memo = dynamic_cast<TMemo*>(Control); Memo != nullptr && Memo->TabOrder() >= 0)
            if (ActiveControl_ == nullptr || Memo->TabOrder() < ActiveControl_->TabOrder())
                ActiveControl_ = Memo;
    }
    for (const auto& Field : Bindings().Fields) {
        const bool InLayout =
            std::ranges::any_of(Root.Children, [&](const auto& C) { return C.Name == Field.Name; });
        if (!InLayout)
            throw EReadError("Component " + std::string(Field.Name) + " of " + ClassName() +
                             " is missing from the layout");
    }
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

void TForm::BindField(TComponent& Component) {
    for (const auto& Field : Bindings().Fields) {
        if (Component.Name == Field.Name) {
            if (!Field.Bind(*this, &Component))
                throw EReadError("Field " + Component.Name + " of " + ClassName() + " cannot hold a " +
                                 Component.ClassName());
            return;
        }
    }
    throw EReadError(ClassName() + " has no field for component " + Component.Name);
}

TNotifyEvent TForm::FindHandler(const std::string& Name) {
    for (const auto& Handler : Bindings().Handlers)
        if (Name == Handler.Name)
            return [this, Call = Handler.Call](TObject* Sender) { Call(*this, Sender); };
    throw EReadError(ClassName() + " has no handler " + Name);
}

void TForm::PlaceWidget(GtkWidget* Widget, const TControl& Control) {
    gtk_layout_put(GTK_LAYOUT(Surface_), Widget, Control.Left(), Control.Top());
    gtk_widget_set_size_request(Widget, Control.Width(), Control.Height());
}

void TForm::MoveWidget(GtkWidget* Widget, const TControl& Control) {
    gtk_layout_move(GTK_LAYOUT(Surface_), Widget, Control.Left(), Control.Top());
    gtk_widget_set_size_request(Widget, Control.Width(), Control.Height());
}

void TForm::InvalidateArea(const GdkRectangle& Area) {
    if (GdkWindow* Bin = gtk_layout_get_bin_window(GTK_LAYOUT(Surface_)))
        gdk_window_invalidate_rect(Bin, &Area, FALSE);
}

TSpeedButton* TForm::SpeedButtonAt(double X, double Y) const {
    const auto Found = std::ranges::find_if(SpeedButtons_, [&](const auto* B) { return B->Contains(X, Y); });
    return Found == SpeedButtons_.end() ? nullptr : *Found;
}

void TForm::Paint(const GdkEventExpose& Event) {
    for (const auto* Button : SpeedButtons_) {
        GdkRectangle Bounds{Button->Left(), Button->Top(), Button->Width(), Button->Height()};
        GdkRectangle Damage;
        if (gdk_rectangle_intersect(&Event.area, &Bounds, &Damage))
            Button->Paint(Event.window, ButtonStyle_, Damage);
    }
}

// The press grabs the pointer for the button (X does so for the window that took the press), so
// its release arrives here even outside the window.
void TForm::MouseDown(const GdkEventButton& Event) {
    // The second press of a double click arrives as a press of its own; the extra double-click
    // event must not count again.
    if (Event.type != GDK_BUTTON_PRESS || Event.button != 1 || Captured_ != nullptr)
        return;
    Captured_ = SpeedButtonAt(Event.x, Event.y);
    if (Captured_ != nullptr)
        Captured_->SetState(TSpeedButton::TState::Down);
}

void TForm::MouseUp(const GdkEventButton& Event) {
    if (Event.button != 1 || Captured_ == nullptr)
        return;
    TSpeedButton* Button = std::exchange(Captured_, nullptr);
    const bool Inside = Button->Contains(Event.x, Event.y);
    Button->SetState(Inside ? TSpeedButton::TState::Hot : TSpeedButton::TState::Normal);
    Hot_ = Inside ? Button : nullptr;
    MouseMove(Event.x, Event.y);
    if (Inside)
        Button->Click();
}

void TForm::MouseMove(double X, double Y) {
    if (Captured_ != nullptr) {
        Captured_->SetState(Captured_->Contains(X, Y) ? TSpeedButton::TState::Down
                                                      : TSpeedButton::TState::Normal);
        return;
    }
    TSpeedButton* Under = SpeedButtonAt(X, Y);
    if (Under == Hot_)
        return;
    if (Hot_ != nullptr)
        Hot_->SetState(TSpeedButton::TState::Normal);
    Hot_ = Under;
    if (Hot_ != nullptr)
        Hot_->SetState(TSpeedButton::TState::Hot);
}

gboolean TForm::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer Self) {
    Guarded([&] { static_cast<TForm*>(Self)->Close(); });
    return TRUE; // the window stays; the close action decides what happens to it
}

gboolean TForm::OnExpose(GtkWidget*, GdkEventExpose* Event, gpointer Self) {
    auto* Form = static_cast<TForm*>(Self);
    if (Event->window == gtk_layout_get_bin_window(GTK_LAYOUT(Form->Surface_)))
        Guarded([&] { Form->Paint(*Event); });
    return FALSE; // the layout goes on to draw the widget controls
}

gboolean TForm::OnButtonPress(GtkWidget*, GdkEventButton* Event, gpointer Self) {
    Guarded([&] { static_cast<TForm*>(Self)->MouseDown(*Event); });
    return TRUE;
}

gboolean TForm::OnButtonRelease(GtkWidget*, GdkEventButton* Event, gpointer Self) {
    Guarded([&] { static_cast<TForm*>(Self)->MouseUp(*Event); });
    return TRUE;
}

gboolean TForm::OnMotion(GtkWidget*, GdkEventMotion* Event, gpointer Self) {
    Guarded([&] { static_cast<TForm*>(Self)->MouseMove(Event->x, Event->y); });
    return TRUE;
}

gboolean TForm::OnLeave(GtkWidget*, GdkEventCrossing*, gpointer Self) {
    Guarded([&] {
        auto* Form = static_cast<TForm*>(Self);
        if (Form->Captured_ == nullptr && Form->Hot_ != nullptr)
            std::exchange(Form->Hot_, nullptr)->SetState(TSpeedButton::TState::Normal);
    });
    return FALSE;
}
