#pragma once

#include "core/THandle.h"
#include "core/THandleStream.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

enum class TProcessOption {
    // The child's standard output is a pipe read through Output(); its standard input and error
    // output are the null device.
    poUsePipes,
    // There so that a caller can ask for a complete run; it changes nothing, since every child is
    // waited for anyway, after its output has been read (a wait inside Execute would stall a child
    // whose output fills the pipe).
    poWaitOnExit,
};

class TProcessOptions {
public:
    void Include(TProcessOption Option) { Bits_ |= Bit(Option); }
    [[nodiscard]] bool Contains(TProcessOption Option) const { return (Bits_ & Bit(Option)) != 0; }

private:
    static unsigned Bit(TProcessOption Option) { return 1U << static_cast<unsigned>(Option); }
    unsigned Bits_ = 0;
};

// Runs one program as a child process, without a shell. CommandLine is split at blanks into the
// program path and its arguments; nothing is expanded or quoted. With poUsePipes the child's
// standard output is a pipe read through Output(); its standard input and error output are the
// null device. The child inherits the environment and the current directory, starts with
// default signal dispositions and an empty signal mask, and gets no other descriptor of ours.
// A started child is always reaped: by WaitOnExit, or at the latest by the destructor. The system
// calls go through TSystemCalls::Current(); a wait interrupted by a signal is repeated.
class TProcess {
public:
    TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;
    ~TProcess();

    std::string CommandLine;
    TProcessOptions Options;

    // Starts the child. Throws EProcess when the pipe, the null device or the child cannot be
    // had, or when there is no program file at the path (a directory is none); the message names
    // the failed call and its reason. A file that exists but cannot be executed gives a child
    // that has ended with status 127 and written nothing.
    void Execute();
    // The child's standard output; valid after Execute with poUsePipes, until WaitOnExit. At any
    // other time it is a stream at its end.
    [[nodiscard]] TStream& Output();
    // Closes our end of the pipe and waits for the child to end. Returns at once when there is
    // no child or it was already reaped.
    void WaitOnExit();
    [[nodiscard]] bool Running() const { return Pid_ > 0; }
    // The status the child ended with, as waitpid reports it; -1 before it has ended, and when
    // it was reaped by someone else (SIGCHLD ignored, say).
    [[nodiscard]] int ExitStatus() const { return ExitStatus_; }

private:
    void Start(std::vector<std::string>& Words);
    void Reap();

    pid_t Pid_ = -1;
    int ExitStatus_ = -1;
    THandle OutputPipe_;
    std::unique_ptr<THandleStream> OutputStream_;
};
