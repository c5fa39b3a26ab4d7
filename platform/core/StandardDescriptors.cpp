#include "core/StandardDescriptors.h"

#include "core/ESystemError.h"
#include "core/TSystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void OpenStandardDescriptors() {
    for (int Fd = STDIN_FILENO; Fd <= STDERR_FILENO; ++Fd) {
        if (::fcntl(Fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Every lower descriptor is open by now, so open gives the lowest free one: Fd. It must
        // survive an exec, as standard descriptors do.
        if (TSystemCalls::Current().Open("/dev/null", O_RDWR) < 0)
            throw ESystemError("open(/dev/null)");
    }
}
