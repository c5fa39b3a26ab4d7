#pragma once

#include "core/LayoutStream.h"
#include "core/TComponent.h"

#include <gtk/gtk.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

class TControl;
class TMemo;
class TSpeedButton;

// Whether creating a form of a derived class whose layout resource is missing fails.
extern bool RequireDerivedFormResource;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// A top-level window whose client area is one drawing surface: speed buttons are painted on it,
// widget controls are placed on it at fixed positions.
//
// A derived form names its class and lists its component fields and its handlers in Bindings();
// the layout resource named after the class in capitals then creates the components, fills the
// fields and connects the handlers by name. C++ has no published members to find by name, so
// the table is the stand-in.
class TForm : public TComponent {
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

    // Reads the form's layout resource; done once, right after construction.
    void InitResourceComponent();
    // Builds the form's components from a layout. Throws EReadError for an unknown class,
    // property, field or handler.
    void ReadLayout(const TLayoutComponent& Root);

    // A handler by its name in Bindings(); throws EReadError when there is none.
    [[nodiscard]] TNotifyEvent FindHandler(const std::string& Name);

    // For the controls.
    void PlaceWidget(GtkWidget* Widget, const TControl& Control);
    void MoveWidget(GtkWidget* Widget, const TControl& Control);
    void InvalidateArea(const GdkRectangle& Area);
    [[nodiscard]] GtkWindow* Window() const { return GTK_WINDOW(Window_); }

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
    void SetProperty(const TLayoutProperty& Property);
    void BindField(TComponent& Component);
    void UnbindFields();
    [[nodiscard]] TSpeedButton* SpeedButtonAt(double X, double Y) const;

    // Toolkit entries, each a trampoline into the member of the same purpose.
    static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer Self);
    static gboolean OnExpose(GtkWidget*, GdkEventExpose* Event, gpointer Self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* Event, gpointer Self);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* Event, gpointer Self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* Event, gpointer Self);
    static gboolean OnLeave(GtkWidget*, GdkEventCrossing* Event, gpointer Self);
    void Paint(const GdkEventExpose& Event);
    void MouseDown(const GdkEventButton& Event);
    void MouseUp(const GdkEventButton& Event);
    void MouseMove(double X, double Y);

    GtkWidget* Window_;
    GtkWidget* Surface_;
    // Never shown: it gives the speed buttons the theme's button style.
    GtkWidget* ButtonStyle_;
    std::string Caption_;
    std::vector<TSpeedButton*> SpeedButtons_;
    TSpeedButton* Captured_ = nullptr;
    TSpeedButton* Hot_ = nullptr;
    TMemo* ActiveControl_ = nullptr;
};
