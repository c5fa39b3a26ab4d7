#pragma once

#include <cstddef>
#include <spawn.h>
#include <sys/types.h>

// The system calls of the process launcher, the text list and the start-up's standard descriptors,
// and the memory of the text list's buffers, behind one small interface. The real one calls the
// functions of those names and nothing more; it is in use unless a test has installed a stand-in
// that lets a call fail or be interrupted, to walk every failure path without breaking the machine.
class TSystemCalls {
public:
    constexpr TSystemCalls() = default;
    TSystemCalls(const TSystemCalls&) = delete;
    TSystemCalls& operator=(const TSystemCalls&) = delete;
    virtual ~TSystemCalls() = default;

    // The calls in use.
    [[nodiscard]] static TSystemCalls& Current();
    // Puts Calls in use, or the real ones for nullptr, and returns what was in use before (nullptr
    // for the real ones).
    static TSystemCalls* Install(TSystemCalls* Calls);

    // Each behaves as the function of that name: -1 with errno set on failure, or for Spawn, as
    // posix_spawn, the error number.
    virtual int Pipe2(int (&Ends)[2], int Flags);
    virtual int Open(const char* Path, int Flags);
    virtual int Spawn(pid_t* Pid, const char* Path, const posix_spawn_file_actions_t* Actions,
                      const posix_spawnattr_t* Attributes, char* const* Argv, char* const* Envp);
    virtual ssize_t Read(int Fd, char* Buffer, std::size_t Count);
    virtual pid_t WaitPid(pid_t Pid, int* Status, int Flags);
    // Memory for a text list's buffer, as ::operator new gives it (the list frees it with
    // ::operator delete); throws std::bad_alloc when there is none.
    virtual void* Allocate(std::size_t Bytes);
};

// One read of at most Count bytes through the calls in use, repeated as long as a signal interrupts
// it; a count beyond SSIZE_MAX reads SSIZE_MAX. Returns what read returns.
ssize_t ReadUninterrupted(int Fd, char* Buffer, std::size_t Count);
