#pragma once

#include "core/TStream.h"

#include <string>
#include <string_view>

// A stream over bytes held in memory; it keeps its own copy.
class TStringStream final : public TStream {
public:
    explicit TStringStream(std::string_view Data) : Data_(Data) {}

    std::size_t Read(char* Buffer, std::size_t Count) override;

private:
    std::string Data_;
    std::size_t Position_ = 0;
};
