#pragma once

#include "core/TStringList.h"

#include <string>
#include <vector>

// A list's entries as strings, for comparing with expected ones.
inline std::vector<std::string> Entries(const TStringList& List) {
    std::vector<std::string> Result;
    for (std::size_t I = 0; I < List.Count(); ++I)
        Result.emplace_back(List[I]);
    return Result;
}
