#pragma once

#include "core/TStream.h"

// Reads from a borrowed descriptor (a pipe's read end). A read interrupted by a signal is
// repeated; any other read error counts as the end of the data.
class THandleStream final : public TStream {
public:
    explicit THandleStream(int Fd) : Fd_(Fd) {}

    std::size_t Read(char* Buffer, std::size_t Count) override;

private:
    int Fd_;
};
