/*
 * Checks names against fixed ASCII ranges, whatever the locale; an empty name, or one starting
 * with a digit, is refused.
 */
#include "core/LayoutIdentifier.h"

bool IsLayoutIdentStart(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

bool IsLayoutIdentChar(char C) {
    return IsLayoutIdentStart(C) || (C >= '0' && C <= '9');
}

bool IsLayoutIdentifier(std::string_view Text) {
    if (Text.empty() || !IsLayoutIdentStart(Text.front()))
        return false;
    for (const char C : Text)
        if (!IsLayoutIdentChar(C))
            return false;
    return true;
}
