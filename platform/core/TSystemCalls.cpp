/*
 * Forwards each virtual method to the system function behind it, with one process-wide pointer
 * choosing the object that receives the calls. Current consults that pointer each time, so an
 * Install shows from the next lookup on, while a reference obtained earlier still leads to the
 * previous object.
 */
#include "core/TSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Constant-initialised, so they are ready before any other file's initialisation can run.
constinit TSystemCalls RealCalls;
// Null stands for RealCalls. The pointer does not own its object, which must stay alive while
// installed.
constinit TSystemCalls* InUse = nullptr;

} // namespace

TSystemCalls& TSystemCalls::Current() {
    return InUse != nullptr ? *InUse : RealCalls;
}

TSystemCalls* TSystemCalls::Install(TSystemCalls* Calls) {
    TSystemCalls* const Before = InUse;
    InUse = Calls;
    return Before;
}

int TSystemCalls::Pipe2(int (&Ends)[2], int Flags) {
    return ::pipe2(Ends, Flags);
}

int TSystemCalls::Open(const char* Path, int Flags) {
    return ::open(Path, Flags);
}

int TSystemCalls::Spawn(pid_t* Pid, const char* Path, const posix_spawn_file_actions_t* Actions,
                        const posix_spawnattr_t* Attributes, char* const* Argv, char* const* Envp) {
    return ::posix_spawn(Pid, Path, Actions, Attributes, Argv, Envp);
}

ssize_t TSystemCalls::Read(int Fd, char* Buffer, std::size_t Count) {
    return ::read(Fd, Buffer, Count);
}

pid_t TSystemCalls::WaitPid(pid_t Pid, int* Status, int Flags) {
    return ::waitpid(Pid, Status, Flags);
}

void* TSystemCalls::Allocate(std::size_t Bytes) {
    return ::operator new(Bytes);
}

ssize_t ReadUninterrupted(int Fd, char* Buffer, std::size_t Count) {
    // read(2) leaves the result of larger counts to the implementation.
    Count = std::min<std::size_t>(Count, SSIZE_MAX);
    TSystemCalls& Calls = TSystemCalls::Current();
    for (;;) {
        const ssize_t Got = Calls.Read(Fd, Buffer, Count);
        // The result is tested first because errno has meaning only after a failure; a 0 at the
        // end of the data therefore returns at once.
        if (Got >= 0 || errno != EINTR)
            return Got;
    }
}
