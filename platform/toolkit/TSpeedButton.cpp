#include "toolkit/TSpeedButton.h"

#include "toolkit/DisplayText.h"
#include "toolkit/GObjectRef.h"

#include <gtk/gtk.h>

void TSpeedButton::SetCaption(const std::string& Caption) {
    if (Caption == Caption_)
        return;
    Caption_ = Caption;
    Parent().InvalidateControl(*this);
}

void TSpeedButton::SetProperty(const TLayoutProperty& Property) {
    if (Property.Name == "Caption")
        SetCaption(StringProperty(*this, Property));
    else
        TControl::SetProperty(Property);
}

TNotifyEvent* TSpeedButton::EventProperty(const std::string& Name) {
    return Name == "OnClick" ? &OnClick : nullptr;
}

void TSpeedButton::SetState(TState State) {
    if (State == State_)
        return;
    State_ = State;
    Parent().InvalidateControl(*this);
}

void TSpeedButton::Click() {
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::Paint(GdkWindow* Surface, GtkWidget* StyleWidget, const GdkRectangle& Area) const {
    const GtkStateType StateType = State_ == TState::Down  ? GTK_STATE_ACTIVE
                                   : State_ == TState::Hot ? GTK_STATE_PRELIGHT
                                                           : GTK_STATE_NORMAL;
    const GtkShadowType Shadow = State_ == TState::Down ? GTK_SHADOW_IN : GTK_SHADOW_OUT;
    GtkStyle* Style = gtk_widget_get_style(StyleWidget);
    GdkRectangle Clip = Area;
    gtk_paint_box(Style, Surface, StateType, Shadow, &Clip, StyleWidget, "button", Left(), Top(), Width(),
                  Height());

    const std::string Text = DisplayText(Caption_);
    TGObjectRef<PangoLayout> Layout(gtk_widget_create_pango_layout(StyleWidget, Text.c_str()));
    int TextWidth = 0;
    int TextHeight = 0;
    pango_layout_get_pixel_size(Layout.Get(), &TextWidth, &TextHeight);
    // A pressed button's caption moves with the face, as the theme's own buttons do.
    const int Shift = State_ == TState::Down ? 1 : 0;
    gtk_paint_layout(Style, Surface, StateType, TRUE, &Clip, StyleWidget, "button",
                     Left() + (Width() - TextWidth) / 2 + Shift, Top() + (Height() - TextHeight) / 2 + Shift,
                     Layout.Get());
}
