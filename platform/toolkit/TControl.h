#pragma once

#include "core/LayoutStream.h"
#include "core/TComponent.h"
#include "toolkit/GtkTypes.h"

#include <string>

class TControl;

// What a control needs from the form it sits on: a place for a widget on the form's surface, and
// a redraw of the control's area. The form provides it, so that controls know no form.
class TControlSurface {
public:
    // Puts Widget at the control's place, at its size; MoveWidget follows a change of them.
    virtual void PlaceWidget(GtkWidget* Widget, const TControl& Control) = 0;
    virtual void MoveWidget(GtkWidget* Widget, const TControl& Control) = 0;
    // Has the control's area drawn again once the event loop runs.
    virtual void InvalidateControl(const TControl& Control) = 0;

protected:
    ~TControlSurface() = default;
};

// A control placed on a form at a fixed position and size, in pixels of the form's client area.
// Controls keep their place when the form is resized.
class TControl : public TComponent {
public:
    explicit TControl(TControlSurface& Parent);

    [[nodiscard]] TControlSurface& Parent() const { return Parent_; }
    [[nodiscard]] int Left() const { return Left_; }
    [[nodiscard]] int Top() const { return Top_; }
    [[nodiscard]] int Width() const { return Width_; }
    [[nodiscard]] int Height() const { return Height_; }

    // Applies one property of the form's layout. Throws EReadError for a property this class
    // does not have or a value of the wrong kind.
    virtual void SetProperty(const TLayoutProperty& Property);
    // The event a layout property of this name binds a handler to, or none: the form that reads
    // the layout finds the handler and stores it there.
    [[nodiscard]] virtual TNotifyEvent* EventProperty(const std::string& /*Name*/) { return nullptr; }

protected:
    // Called after the position or size changed.
    virtual void BoundsChanged() {}

private:
    TControlSurface& Parent_;
    int Left_ = 0;
    int Top_ = 0;
    int Width_ = 0;
    int Height_ = 0;
};

// Checked access to a layout property's value; each throws EReadError naming the component and
// the property when the value is of another kind.
[[nodiscard]] int IntegerProperty(const TComponent& Component, const TLayoutProperty& Property);
[[nodiscard]] const std::string& StringProperty(const TComponent& Component, const TLayoutProperty& Property);
[[nodiscard]] const std::string& IdentProperty(const TComponent& Component, const TLayoutProperty& Property);
[[noreturn]] void UnknownProperty(const TComponent& Component, const TLayoutProperty& Property);
