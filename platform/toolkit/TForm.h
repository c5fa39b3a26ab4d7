#pragma once

#include "core/LayoutStream.h"
#include "core/TComponent.h"
#include "core/TSpeedButtonPointer.h"
#include "toolkit/GtkTypes.h"
#include "toolkit/TControl.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TForm;
class TMemo;
class TSpeedButton;

// What a form asks of its owner when it closes. The application provides it: closing its main
// form ends the application. A form reaches it through its owner and knows no application.
class TFormOwner {
public:
    [[nodiscard]] virtual bool IsMainForm(const TForm& Form) const = 0;
    // Tells the owner's event loop to stop.
    virtual void Terminate() = 0;

protected:
    ~TFormOwner() = default;
};

// What closing a form does with it. No form here has a handler that could choose another action,
// so Close decides from the form's place alone.
enum class TCloseAction {
    // The form is hidden and lives on.
    caHide,
    // The form is done with. Only the main form gets this action, and for the main form it means
    // ending the application (TFormOwner::Terminate): the form is not freed there and then but
    // with the application when the program ends, so the event loop never outlives its window.
    caFree,
};

// A top-level window whose client area is one drawing surface: speed buttons are painted on it,
// widget controls are placed on it at fixed positions.
//
// A derived form names its class and lists its component fields and its handlers in Bindings();
// TLayoutBinder then reads the layout named after the class into it. C++ has no published
// members to find by name, so the table is the stand-in.
class TForm : public TComponent, public TControlSurface {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    [[nodiscard]] std::string ClassName() const override { return "TForm"; }

    [[nodiscard]] const std::string& Caption() const { return Caption_; }
    void SetCaption(const std::string& Caption);

    void Show();
    // Asks the form to close: CloseQuery, then the close action; for the main form that ends the
    // application.
    void Close();
    [[nodiscard]] virtual bool CloseQuery() { return true; }

    // For the controls.
    void PlaceWidget(GtkWidget* Widget, const TControl& Control) override;
    void MoveWidget(GtkWidget* Widget, const TControl& Control) override;
    void InvalidateControl(const TControl& Control) override;
    [[nodiscard]] GtkWindow* Window() const;

protected:
    struct TFieldBinding {
        const char* Name;
        std::function<bool(TForm& Form, TComponent* Component)> Bind; // false: wrong class
    };
    struct THandlerBinding {
        const char* Name;
        std::function<void(TForm& Form, TObject* Sender)> Call;
    };
    struct TBindings {
        std::span<const TFieldBinding> Fields;
        std::span<const THandlerBinding> Handlers;
    };
    [[nodiscard]] virtual TBindings Bindings() const { return {}; }

    // Table entries for a derived form TDerived.
    template <class TDerived, class TField>
    static TFieldBinding Field(const char* Name, TField* TDerived::*Member) {
        return {Name, [Member](TForm& Form, TComponent* Component) {
                    auto* Typed = dynamic_cast<TField*>(Component);
                    if (Typed == nullptr && Component != nullptr)
                        return false;
                    static_cast<TDerived&>(Form).*Member = Typed;
                    return true;
                }};
    }
    template <class TDerived>
    static THandlerBinding Handler(const char* Name, void (TDerived::*Method)(TObject*)) {
        return {Name,
                [Method](TForm& Form, TObject* Sender) { (static_cast<TDerived&>(Form).*Method)(Sender); }};
    }

private:
    // The layout reader sees the bindings, sets the form's own properties and hands over each
    // control it built.
    friend class TLayoutBinder;
    struct TToolkitEntries;

    // One property of the form itself from its layout; throws EReadError as TControl does.
    void SetProperty(const TLayoutProperty& Property);
    // Takes note of a control built from the layout, once its properties are set: a speed
    // button gets the pointer's events over it, the memo with the lowest tab order gets the
    // focus when the form is shown.
    void ControlAdded(TControl& Control);

    void Paint(GdkWindow* Surface, const GdkRectangle& Area);
    // Gives the buttons the looks the pointer left them in, then clicks the one it clicked.
    void ShowPointer(std::optional<std::size_t> Clicked = std::nullopt);

    GtkWidget* Window_;
    GtkWidget* Surface_;
    // Never shown: it gives the speed buttons the theme's button style.
    GtkWidget* ButtonStyle_;
    std::string Caption_;
    // In the pointer's numbering of the buttons.
    std::vector<TSpeedButton*> SpeedButtons_;
    TSpeedButtonPointer Pointer_;
    TMemo* ActiveControl_ = nullptr;
};
