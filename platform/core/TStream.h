#pragma once

#include <cstddef>

// A source of bytes read front to back. Read returns how many bytes it put into Buffer;
// 0 means the end of the data.
class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    virtual std::size_t Read(char* Buffer, std::size_t Count) = 0;
};
