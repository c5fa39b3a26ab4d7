#include "core/TProcess.h"

#include "core/ESystemError.h"
#include "core/Exceptions.h"
#include "core/TSpawnAttributes.h"
#include "core/TSpawnFileActions.h"
#include "core/TSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The status waitpid reports for a child that called exit(Code).
constexpr int ExitedWith(int Code) {
    return Code << 8;
}

// What a program that cannot be executed exits with, as shells report it.
constexpr int CannotExecute = 127;

[[noreturn]] void Fail(const std::string& Program, const std::string& Reason) {
    throw EProcess("Cannot run " + Program + ": " + Reason);
}

std::vector<std::string> SplitAtBlanks(std::string_view Line) {
    std::vector<std::string> Words;
    std::size_t At = 0;
    for (;;) {
        At = Line.find_first_not_of(" \t", At);
        if (At == std::string_view::npos)
            return Words;
        const std::size_t End = std::min(Line.find_first_of(" \t", At), Line.size());
        Words.emplace_back(Line.substr(At, End - At));
        At = End;
    }
}

// Empty when Path is a regular file, else why it is none.
std::string WhyNoProgramFile(const std::string& Path) {
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0)
        return ESystemError::Text("stat");
    if (S_ISDIR(Info.st_mode))
        return "it is a directory";
    if (!S_ISREG(Info.st_mode))
        return "it is not a regular file";
    return {};
}

// The file the program name stands for: the name itself when it holds a slash, else the first
// executable regular file of that name in the folders of PATH, as execvp looks them up. A regular
// file found without execute permission is taken when there is no better one, so that running it
// fails as execvp's would.
std::string LocateProgram(const std::string& Name) {
    if (Name.find('/') != std::string::npos) {
        const std::string Why = WhyNoProgramFile(Name);
        if (!Why.empty())
            Fail(Name, "no program file at that path (" + Why + ")");
        return Name;
    }
    const char* Path = std::getenv("PATH");
    const std::string_view Folders = Path != nullptr ? Path : "/bin:/usr/bin";
    std::string NotExecutable;
    std::size_t At = 0;
    for (;;) {
        const std::size_t End = std::min(Folders.find(':', At), Folders.size());
        // An empty entry in PATH means the current directory.
        const std::string_view Folder = End == At ? std::string_view(".") : Folders.substr(At, End - At);
        const std::string Candidate = std::string(Folder) + "/" + Name;
        if (WhyNoProgramFile(Candidate).empty()) {
            if (::access(Candidate.c_str(), X_OK) == 0)
                return Candidate;
            if (NotExecutable.empty())
                NotExecutable = Candidate;
        }
        if (End == Folders.size())
            break;
        At = End + 1;
    }
    if (NotExecutable.empty())
        Fail(Name, "no program file of that name in PATH");
    return NotExecutable;
}

// How a posix_spawn error is taken. glibc reports a failed exec by returning its error after it has
// reaped the child itself; such a child counts as one that ended at once with status 127 and wrote
// nothing, as it would after a fork and a failed exec. Every other error (EAGAIN, ENOMEM, ...) means
// no child could be made and is thrown.
bool IsExecFailure(int Error) {
    static constexpr int ExecErrors[] = {EACCES,       ENOEXEC, ENOENT, ENOTDIR, EISDIR, ELOOP,
                                         ENAMETOOLONG, ETXTBSY, EPERM,  E2BIG,   ELIBBAD};
    for (const int E : ExecErrors) {
        if (Error == E)
            return true;
    }
    return false;
}

// The null device for the child's standard input and error output. Opened here rather than in the
// child, so that failing to open it is a failure to start the child: glibc would report a child's
// failed open like a failed exec. Kept above 2, so that setting up the child's standard
// descriptors cannot overwrite it.
THandle OpenNullDevice() {
    THandle Null(TSystemCalls::Current().Open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!Null.IsOpen())
        throw ESystemError("open(/dev/null)");
    if (Null.Get() > STDERR_FILENO)
        return Null;
    THandle Above(::fcntl(Null.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!Above.IsOpen())
        throw ESystemError("fcntl(F_DUPFD_CLOEXEC)");
    return Above;
}

// Without a pipe there is nothing to read; this stream is at its end from the start.
THandleStream NoOutput(-1);

} // namespace

TProcess::TProcess() = default;

TProcess::~TProcess() {
    WaitOnExit();
}

void TProcess::Execute() {
    std::vector<std::string> Words = SplitAtBlanks(CommandLine);
    if (Words.empty())
        throw EProcess("Cannot run a program: the command line is empty");
    const std::string Name = Words.front();
    if (Running())
        Fail(Name, "the child process started before has not been waited for");
    OutputStream_.reset();
    OutputPipe_.Close();
    ExitStatus_ = -1;
    try {
        Start(Words);
    } catch (const ESystemError& Failure) {
        Fail(Name, Failure.Message());
    }
}

void TProcess::Start(std::vector<std::string>& Words) {
    const std::string Program = LocateProgram(Words.front());
    TSystemCalls& Calls = TSystemCalls::Current();

    THandle ReadEnd;
    THandle WriteEnd;
    THandle Null;
    TSpawnFileActions Actions;
    if (Options.Contains(TProcessOption::poUsePipes)) {
        int Ends[2];
        if (Calls.Pipe2(Ends, O_CLOEXEC) != 0)
            throw ESystemError("pipe2");
        ReadEnd = THandle(Ends[0]);
        WriteEnd = THandle(Ends[1]);
        Null = OpenNullDevice();
        // Standard output first: the write end may itself be 0 or 2 when ours were closed. A dup2
        // onto itself clears FD_CLOEXEC in glibc, so the write end survives even as descriptor 1.
        Actions.AddDup2(WriteEnd.Get(), STDOUT_FILENO);
        Actions.AddDup2(Null.Get(), STDIN_FILENO);
        Actions.AddDup2(Null.Get(), STDERR_FILENO);
    }
    // Closes descriptors of ours that lack FD_CLOEXEC too, so the child gets only 0, 1 and 2.
    Actions.AddCloseFrom(STDERR_FILENO + 1);

    TSpawnAttributes Attributes;
    sigset_t Signals;
    sigemptyset(&Signals);
    Attributes.SetSignalMask(Signals);
    // Every signal to its default: what we ignore or handle is no concern of the child's.
    sigfillset(&Signals);
    Attributes.SetDefaultSignals(Signals);
    Attributes.SetFlags(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> Argv;
    Argv.reserve(Words.size() + 1);
    for (std::string& Word : Words)
        Argv.push_back(Word.data());
    Argv.push_back(nullptr);

    pid_t Child = -1;
    const int Error =
        Calls.Spawn(&Child, Program.c_str(), Actions.Get(), Attributes.Get(), Argv.data(), environ);
    // Our copy of the write end goes at once, so the read end sees the end of the data when the
    // child closes its copy.
    WriteEnd.Close();
    if (Error != 0) {
        if (!IsExecFailure(Error))
            throw ESystemError("posix_spawn", Error);
        ExitStatus_ = ExitedWith(CannotExecute);
    } else {
        Pid_ = Child;
    }
    if (ReadEnd.IsOpen()) {
        OutputPipe_ = std::move(ReadEnd);
        OutputStream_ = std::make_unique<THandleStream>(OutputPipe_.Get());
    }
}

TStream& TProcess::Output() {
    if (OutputStream_ == nullptr)
        return NoOutput;
    return *OutputStream_;
}

void TProcess::WaitOnExit() {
    // Closing the pipe first keeps a child that still writes from blocking on a full pipe: it gets
    // EPIPE and, normally, ends.
    OutputStream_.reset();
    OutputPipe_.Close();
    Reap();
}

void TProcess::Reap() {
    if (Pid_ <= 0)
        return;
    int Status = 0;
    pid_t Result;
    do
        Result = TSystemCalls::Current().WaitPid(Pid_, &Status, 0);
    while (Result < 0 && errno == EINTR);
    // ECHILD means someone else reaped the child (or SIGCHLD is ignored): it has ended, with a
    // status nobody can know, so ExitStatus stays -1.
    if (Result == Pid_)
        ExitStatus_ = Status;
    Pid_ = -1;
}
