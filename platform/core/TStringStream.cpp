/*
 * Copies out the next held bytes and advances past them; once all are read, it returns 0.
 */
#include "core/TStringStream.h"

#include <algorithm>

std::size_t TStringStream::Read(char* Buffer, std::size_t Count) {
    const std::size_t Got = std::min(Count, Data_.size() - Position_);
    Data_.copy(Buffer, Got, Position_);
    Position_ += Got;
    return Got;
}
