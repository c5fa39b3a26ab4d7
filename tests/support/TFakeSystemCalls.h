#pragma once

#include "core/TSystemCalls.h"

#include <cerrno>
#include <cstddef>
#include <limits>
#include <new>

// What a TFakeSystemCalls does to the calls that pass through it; by default nothing.
struct TFaults {
    enum class TCall { None, Pipe2, Open, Spawn };
    // This call fails with Error, every time.
    TCall Failing = TCall::None;
    int Error = 0;
    // So many reads, and waits, are interrupted by a signal (EINTR) before the real ones run.
    int InterruptedReads = 0;
    int InterruptedWaits = 0;
    // Once so many bytes have been read, every further read fails with EIO.
    std::size_t ReadErrorAfter = std::numeric_limits<std::size_t>::max();
    // Once so many bytes have been read, AllocationsThen more allocations succeed and the rest
    // throw std::bad_alloc.
    std::size_t NoMemoryAfter = std::numeric_limits<std::size_t>::max();
    int AllocationsThen = 0;
};

// A stand-in for the system calls, in use for its lifetime. Each call goes to the real one unless
// Faults says otherwise. Counts down InterruptedReads and InterruptedWaits as it interrupts.
class TFakeSystemCalls final : public TSystemCalls {
public:
    explicit TFakeSystemCalls(const TFaults& Given) : Faults(Given), Before_(Install(this)) {}
    ~TFakeSystemCalls() override { Install(Before_); }

    int Pipe2(int (&Ends)[2], int Flags) override {
        return Fails(TFaults::TCall::Pipe2) ? -1 : TSystemCalls::Pipe2(Ends, Flags);
    }
    int Open(const char* Path, int Flags) override {
        return Fails(TFaults::TCall::Open) ? -1 : TSystemCalls::Open(Path, Flags);
    }
    int Spawn(pid_t* Pid, const char* Path, const posix_spawn_file_actions_t* Actions,
              const posix_spawnattr_t* Attributes, char* const* Argv, char* const* Envp) override {
        if (Faults.Failing == TFaults::TCall::Spawn)
            return Faults.Error;
        return TSystemCalls::Spawn(Pid, Path, Actions, Attributes, Argv, Envp);
    }
    ssize_t Read(int Fd, char* Buffer, std::size_t Count) override {
        if (Interrupted(Faults.InterruptedReads))
            return -1;
        if (BytesRead_ >= Faults.ReadErrorAfter) {
            errno = EIO;
            return -1;
        }
        const std::size_t Room = Faults.ReadErrorAfter - BytesRead_;
        const ssize_t Got = TSystemCalls::Read(Fd, Buffer, Count < Room ? Count : Room);
        if (Got > 0)
            BytesRead_ += static_cast<std::size_t>(Got);
        return Got;
    }
    pid_t WaitPid(pid_t Pid, int* Status, int Flags) override {
        if (Interrupted(Faults.InterruptedWaits))
            return -1;
        return TSystemCalls::WaitPid(Pid, Status, Flags);
    }
    void* Allocate(std::size_t Bytes) override {
        if (BytesRead_ >= Faults.NoMemoryAfter && Faults.AllocationsThen-- <= 0)
            throw std::bad_alloc();
        return TSystemCalls::Allocate(Bytes);
    }

    TFaults Faults;

private:
    bool Fails(TFaults::TCall Call) const {
        if (Faults.Failing != Call)
            return false;
        errno = Faults.Error;
        return true;
    }
    static bool Interrupted(int& Left) {
        if (Left <= 0)
            return false;
        --Left;
        errno = EINTR;
        return true;
    }

    std::size_t BytesRead_ = 0;
    TSystemCalls* Before_;
};
