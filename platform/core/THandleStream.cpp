/*
 * Tests the signed result before converting it, since -1 would become a huge size.
 */
#include "core/THandleStream.h"

#include "core/TSystemCalls.h"

std::size_t THandleStream::Read(char* Buffer, std::size_t Count) {
    const ssize_t Got = ReadUninterrupted(Fd_, Buffer, Count);
    return Got > 0 ? static_cast<std::size_t>(Got) : 0;
}
