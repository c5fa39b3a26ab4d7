#include "toolkit/TLayoutBinder.h"

#include "core/Exceptions.h"
#include "core/Resources.h"
#include "toolkit/TForm.h"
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
    std::unique_ptr<TControl> (*Create)(TControlSurface& Parent);
};

template <class T> std::unique_ptr<TControl> CreateControl(TControlSurface& Parent) {
    return std::make_unique<T>(Parent);
}

constexpr TControlClass ControlClasses[] = {
    {"TSpeedButton", &CreateControl<TSpeedButton>},
    {"TMemo", &CreateControl<TMemo>},
};

std::string UpperCase(std::string Text) {
    std::ranges::transform(Text, Text.begin(),
                           [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    return Text;
}

} // namespace

void TLayoutBinder::ReadResource() {
    const std::string ClassName = Form_.ClassName();
    if (ClassName == "TForm")
        return;
    const auto Layout = FindResource(RT_RCDATA, UpperCase(ClassName));
    if (!Layout) {
        if (RequireDerivedFormResource)
            throw EResNotFound(
                "Form resource " + ClassName +
                " not found. For resourceless forms CreateNew constructor must be used. See the "
                "global variable RequireDerivedFormResource.");
        return;
    }
    Read(ReadLayoutStream(*Layout));
}

void TLayoutBinder::Read(const TLayoutComponent& Root) {
    if (Root.ClassName != Form_.ClassName())
        throw EReadError("The layout describes a " + Root.ClassName + ", not a " + Form_.ClassName());
    Form_.Name = Root.Name;
    for (const auto& Property : Root.Properties)
        Form_.SetProperty(Property);
    for (const auto& Child : Root.Children) {
        const auto* Class =
            std::ranges::find_if(ControlClasses, [&](const auto& C) { return Child.ClassName == C.Name; });
        if (Class == std::end(ControlClasses))
            throw EReadError("Unknown class " + Child.ClassName + " of component " + Child.Name);
        if (!Child.Children.empty())
            throw EReadError("Component " + Child.Name + " (" + Child.ClassName + ") cannot hold components");
        auto Created = Class->Create(Form_);
        Created->Name = Child.Name;
        TControl* Control = Form_.InsertComponent(std::move(Created));
        BindField(*Control);
        for (const auto& Property : Child.Properties)
            SetControlProperty(*Control, Property);
        Form_.ControlAdded(*Control);
    }
    for (const auto& Field : Form_.Bindings().Fields) {
        const bool InLayout =
            std::ranges::any_of(Root.Children, [&](const auto& C) { return C.Name == Field.Name; });
        if (!InLayout)
            throw EReadError("Component " + std::string(Field.Name) + " of " + Form_.ClassName() +
                             " is missing from the layout");
    }
}

void TLayoutBinder::BindField(TComponent& Component) {
    for (const auto& Field : Form_.Bindings().Fields) {
        if (Component.Name == Field.Name) {
            if (!Field.Bind(Form_, &Component))
                throw EReadError("Field " + Component.Name + " of " + Form_.ClassName() + " cannot hold a " +
                                 Component.ClassName());
            return;
        }
    }
    throw EReadError(Form_.ClassName() + " has no field for component " + Component.Name);
}

void TLayoutBinder::SetControlProperty(TControl& Control, const TLayoutProperty& Property) {
    TNotifyEvent* Event = Control.EventProperty(Property.Name);
    if (Event == nullptr) {
        Control.SetProperty(Property);
        return;
    }
    const std::string& Name = IdentProperty(Control, Property);
    for (const auto& Handler : Form_.Bindings().Handlers) {
        if (Name == Handler.Name) {
            *Event = [&Form = Form_, Call = Handler.Call](TObject* Sender) { Call(Form, Sender); };
            return;
        }
    }
    throw EReadError(Form_.ClassName() + " has no handler " + Name);
}
