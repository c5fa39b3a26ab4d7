#include "core/THandleStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

std::size_t THandleStream::Read(char* Buffer, std::size_t Count) {
    // read(2) leaves the result of larger counts to the implementation.
    Count = std::min<std::size_t>(Count, SSIZE_MAX);
    for (;;) {
        const ssize_t Got = ::read(Fd_, Buffer, Count);
        if (Got >= 0)
            return static_cast<std::size_t>(Got);
        if (errno != EINTR)
            return 0;
    }
}
