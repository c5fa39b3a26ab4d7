#pragma once

#include "core/LayoutStream.h"

#include <string>

class TComponent;
class TControl;
class TForm;

// Whether creating a form of a derived class whose layout resource is missing fails.
extern bool RequireDerivedFormResource;

// Reads a layout into a form: creates the components it lists, by class name, fills the form's
// fields with them, applies their properties and connects their events to the form's handlers,
// each by name, as the form's Bindings() table lists them. Each control gets its handler ready
// made from here and never asks the form for one.
class TLayoutBinder {
public:
    explicit TLayoutBinder(TForm& Form) : Form_(Form) {}

    // Reads the layout resource named after the form's class in capitals; done once, right after
    // construction. TForm itself has none. A derived class without one gives an empty form, or
    // EResNotFound when RequireDerivedFormResource is set.
    void ReadResource();
    // Builds the form's components from Root. Throws EReadError for an unknown class, property,
    // field or handler, and for a field that the layout leaves out.
    void Read(const TLayoutComponent& Root);

private:
    void BindField(TComponent& Component);
    void SetControlProperty(TControl& Control, const TLayoutProperty& Property);

    TForm& Form_;
};
