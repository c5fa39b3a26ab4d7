#pragma once

#include "LayoutText.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

// A component's place and size as its layout gives them.
struct TLayoutBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TLayoutBounds&) const = default;
};

inline std::ostream& operator<<(std::ostream& Out, const TLayoutBounds& Bounds) {
    return Out << "(" << Bounds.Left << ", " << Bounds.Top << ", " << Bounds.Width << ", " << Bounds.Height
               << ")";
}

inline const TLayoutComponent* FindLayoutComponent(const TLayoutComponent& Root, std::string_view Name) {
    if (Root.Name == Name)
        return &Root;
    for (const TLayoutComponent& Child : Root.Children)
        if (const TLayoutComponent* Found = FindLayoutComponent(Child, Name))
            return Found;
    return nullptr;
}

// The Left, Top, Width and Height of the component Name in Root; a missing component or
// property fails the test.
inline TLayoutBounds LayoutBounds(const TLayoutComponent& Root, std::string_view Name) {
    const TLayoutComponent* Component = FindLayoutComponent(Root, Name);
    if (Component == nullptr) {
        ADD_FAILURE() << "the layout has no component " << Name;
        return {};
    }
    const auto Integer = [&](std::string_view Property) {
        for (const TLayoutProperty& Candidate : Component->Properties)
            if (Candidate.Name == Property)
                if (const auto* Value = std::get_if<std::int32_t>(&Candidate.Value))
                    return static_cast<int>(*Value);
        ADD_FAILURE() << "component " << Name << " has no integer " << Property;
        return 0;
    };
    return {Integer("Left"), Integer("Top"), Integer("Width"), Integer("Height")};
}

// The bounds of a component in the program's own layout, read from its description
// (MAIN_LAYOUT_FILE), so that the tests follow the layout instead of copies of its numbers.
inline TLayoutBounds MainLayoutBounds(std::string_view Name) {
    static const TLayoutComponent Root = ParseLayoutText(ReadTestFile(MAIN_LAYOUT_FILE));
    return LayoutBounds(Root, Name);
}
