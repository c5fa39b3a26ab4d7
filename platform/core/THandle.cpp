#include "core/THandle.h"

#include <unistd.h>

THandle& THandle::operator=(THandle&& Other) noexcept {
    if (this != &Other) {
        Close();
        Fd_ = Other.Release();
    }
    return *this;
}

int THandle::Release() {
    const int Fd = Fd_;
    Fd_ = -1;
    return Fd;
}

void THandle::Close() {
    if (Fd_ < 0)
        return;
    // A failing close is not reported: the descriptor is released either way, and this runs in
    // destructors, where there is no one to tell.
    ::close(Fd_);
    Fd_ = -1;
}
