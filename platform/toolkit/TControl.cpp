#include "toolkit/TControl.h"

#include "core/Exceptions.h"

namespace {

template <class T>
const T& ValueOfKind(const TComponent& Component, const TLayoutProperty& Property, const char* Kind) {
    if (const auto* Value = std::get_if<T>(&Property.Value))
        return *Value;
    throw EReadError("Property " + Property.Name + " of " + Component.Name + " takes " + Kind);
}

} // namespace

TControl::TControl(TControlSurface& Parent) : TComponent(nullptr), Parent_(Parent) {}

void TControl::SetProperty(const TLayoutProperty& Property) {
    struct TBound {
        const char* Name;
        int TControl::*Field;
    };
    static constexpr TBound Bounds[] = {
        {"Left", &TControl::Left_},
        {"Top", &TControl::Top_},
        {"Width", &TControl::Width_},
        {"Height", &TControl::Height_},
    };
    for (const auto& Bound : Bounds) {
        if (Property.Name == Bound.Name) {
            const int Value = IntegerProperty(*this, Property);
            if (Value < 0 && Bound.Field != &TControl::Left_ && Bound.Field != &TControl::Top_)
                throw EReadError("Property " + Property.Name + " of " + Name + " must not be negative");
            this->*Bound.Field = Value;
            BoundsChanged();
            return;
        }
    }
    UnknownProperty(*this, Property);
}

int IntegerProperty(const TComponent& Component, const TLayoutProperty& Property) {
    return ValueOfKind<std::int32_t>(Component, Property, "an integer");
}

const std::string& StringProperty(const TComponent& Component, const TLayoutProperty& Property) {
    return ValueOfKind<std::string>(Component, Property, "a string");
}

const std::string& IdentProperty(const TComponent& Component, const TLayoutProperty& Property) {
    return ValueOfKind<TLayoutIdent>(Component, Property, "a name").Name;
}

void UnknownProperty(const TComponent& Component, const TLayoutProperty& Property) {
    throw EReadError("Unknown property " + Property.Name + " of " + Component.Name + " (" +
                     Component.ClassName() + ")");
}
