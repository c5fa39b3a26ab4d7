#pragma once

#include "core/TSpeedButtonPointer.h"
#include "toolkit/GtkTypes.h"
#include "toolkit/TControl.h"

#include <string>

// A push button without a toolkit widget of its own: the form draws it on its own surface with
// the theme's button painting and passes it the mouse events over it. It never takes the focus
// and ignores the keyboard and all but the left mouse button.
class TSpeedButton final : public TControl {
public:
    using TControl::TControl;

    [[nodiscard]] std::string ClassName() const override { return "TSpeedButton"; }

    [[nodiscard]] const std::string& Caption() const { return Caption_; }
    // Keeps the new caption and redraws the button at its size; the same bytes change nothing.
    void SetCaption(const std::string& Caption);

    TNotifyEvent OnClick;

    void SetProperty(const TLayoutProperty& Property) override;
    [[nodiscard]] TNotifyEvent* EventProperty(const std::string& Name) override;

    // Drawing and input, called by the form.
    using TState = TSpeedButtonPointer::TState;
    [[nodiscard]] TState State() const { return State_; }
    void SetState(TState State);
    void Paint(GdkWindow* Surface, GtkWidget* StyleWidget, const GdkRectangle& Area) const;
    void Click();

private:
    std::string Caption_;
    TState State_ = TState::Normal;
};
