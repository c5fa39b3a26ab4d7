#include "core/ESystemError.h"
#include "core/Exceptions.h"
#include "core/TProcess.h"
#include "core/TStringList.h"
#include "support/OpenDescriptors.h"
#include "support/StringListEntries.h"
#include "support/TFakeSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TLines = std::vector<std::string>;

// Sets PATH for one scope.
class TPathGuard {
public:
    explicit TPathGuard(const std::string& Path) {
        if (const char* Old = std::getenv("PATH"))
            Old_ = Old;
        ::setenv("PATH", Path.c_str(), 1);
    }
    TPathGuard(const TPathGuard&) = delete;
    TPathGuard& operator=(const TPathGuard&) = delete;
    ~TPathGuard() {
        if (Old_)
            ::setenv("PATH", Old_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    std::optional<std::string> Old_;
};

// Points one of our own standard descriptors at File for one scope, so that a child that merely
// inherited it is told apart from one given the null device.
class TRedirect {
public:
    TRedirect(int Fd, const std::string& File) : Fd_(Fd), Saved_(::dup(Fd)) {
        const int Opened = ::open(File.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(Opened, 0) << std::strerror(errno);
        EXPECT_EQ(::dup2(Opened, Fd_), Fd_) << std::strerror(errno);
        ::close(Opened);
    }
    TRedirect(const TRedirect&) = delete;
    TRedirect& operator=(const TRedirect&) = delete;
    ~TRedirect() {
        ::dup2(Saved_, Fd_);
        ::close(Saved_);
    }

private:
    int Fd_;
    int Saved_;
};

bool NoChildLeft() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Each test gets a fresh folder for the scripts it runs as children.
class TProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "vesparin-process-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr) << std::strerror(errno);
        Folder_ = Template;
    }
    void TearDown() override { fs::remove_all(Folder_); }

    std::string Script(const std::string& Name, const std::string& Body,
                       fs::perms Mode = fs::perms::owner_all) {
        const fs::path Path = Folder_ / Name;
        std::ofstream(Path) << "#!/bin/sh\n" << Body << "\n";
        fs::permissions(Path, Mode);
        return Path.string();
    }

    // Runs CommandLine with its output in a pipe and returns the lines it wrote.
    static TLines Run(TProcess& Process, const std::string& CommandLine) {
        Process.CommandLine = CommandLine;
        Process.Options.Include(TProcessOption::poUsePipes);
        Process.Execute();
        TStringList List;
        List.LoadFromStream(Process.Output());
        Process.WaitOnExit();
        return Entries(List);
    }

    fs::path Folder_;
};

} // namespace

TEST_F(TProcessTest, ReadsOutputAndExitStatus) {
    struct {
        const char* Body;
        TLines Expected;
        int Exit;
    } Cases[] = {
        {"printf 'one\\ntwo\\nthree\\n'", {"one", "two", "three"}, 0},
        {"echo a; echo b; exit 3", {"a", "b"}, 3},
        // Standard input is the null device: cat ends at once.
        {"cat; readlink /proc/self/fd/0 /proc/self/fd/2", {"/dev/null", "/dev/null"}, 0},
        // Error output goes to the null device, however much there is.
        {"head -c 16777216 /dev/zero >&2; echo done", {"done"}, 0},
    };
    const TRedirect Input(STDIN_FILENO, (Folder_ / "our-input").string());
    const TRedirect Errors(STDERR_FILENO, (Folder_ / "our-errors").string());
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Body);
        TProcess Process;
        EXPECT_EQ(Run(Process, Script("child", Case.Body)), Case.Expected);
        EXPECT_FALSE(Process.Running());
        ASSERT_TRUE(WIFEXITED(Process.ExitStatus()));
        EXPECT_EQ(WEXITSTATUS(Process.ExitStatus()), Case.Exit);
    }
}

TEST_F(TProcessTest, ReadsOutputLargerThanPipe) {
    // 2^20 lines of 63 bytes and a line end: 64 MiB.
    const std::string Line(63, 'x');
    TProcess Process;
    const TLines Lines = Run(Process, Script("child", "yes " + Line + " | head -c 67108864"));
    ASSERT_EQ(Lines.size(), 1U << 20);
    EXPECT_EQ(Lines.front(), Line);
    EXPECT_EQ(Lines.back(), Line);
    EXPECT_EQ(WEXITSTATUS(Process.ExitStatus()), 0);
}

TEST_F(TProcessTest, PassesCommandLineSplitAtBlanks) {
    const std::string Path = Script("args", "for A in \"$0\" \"$@\"; do echo \"[$A]\"; done");
    TProcess Process;
    EXPECT_EQ(Run(Process, " \t" + Path + "  one\ttwo  'three four' $HOME * \t"),
              (TLines{"[" + Path + "]", "[one]", "[two]", "['three]", "[four']", "[$HOME]", "[*]"}));
}

TEST_F(TProcessTest, FindsProgramInPath) {
    const std::string Path = Script("vesparin-child", "echo \"$0 $1\"");
    // Found first, but not executable: the search goes on, as execvp's would.
    fs::create_directory(Folder_ / "first");
    std::ofstream(Folder_ / "first" / "vesparin-child") << "#!/bin/sh\necho wrong\n";
    const TPathGuard Guard("/nonexistent:" + (Folder_ / "first").string() + ":" + Folder_.string());
    TProcess Process;
    EXPECT_EQ(Run(Process, "vesparin-child arg"), TLines{Path + " arg"});
}

TEST_F(TProcessTest, NoProgramFileThrows) {
    fs::create_directory(Folder_ / "folder");
    const struct {
        std::string CommandLine;
        std::string Named;
    } Cases[] = {
        {(Folder_ / "missing").string() + " arg", (Folder_ / "missing").string()},
        {(Folder_ / "folder").string(), (Folder_ / "folder").string()},
        {"vesparin-no-such-program", "vesparin-no-such-program"},
        {" \t ", "empty"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.CommandLine);
        TProcess Process;
        Process.CommandLine = Case.CommandLine;
        Process.Options.Include(TProcessOption::poUsePipes);
        try {
            Process.Execute();
            ADD_FAILURE() << "no exception";
        } catch (const EProcess& E) {
            EXPECT_NE(E.Message().find(Case.Named), std::string::npos) << E.Message();
        }
        EXPECT_FALSE(Process.Running());
    }
}

TEST_F(TProcessTest, FileThatCannotBeExecutedEndsWith127) {
    const std::string Cases[] = {
        Script("not-executable", "echo never", fs::perms::owner_read | fs::perms::owner_write),
        // Executable, but neither a script nor a program the system knows.
        Script("no-format", "", fs::perms::owner_all),
    };
    std::ofstream(Cases[1]) << "just some text\n";
    for (const std::string& Path : Cases) {
        SCOPED_TRACE(Path);
        TProcess Process;
        EXPECT_EQ(Run(Process, Path), TLines{});
        EXPECT_FALSE(Process.Running());
        ASSERT_TRUE(WIFEXITED(Process.ExitStatus()));
        EXPECT_EQ(WEXITSTATUS(Process.ExitStatus()), 127);
    }
}

TEST_F(TProcessTest, LeavesNoDescriptorAndNoChild) {
    const std::size_t Before = OpenDescriptors();
    const std::string Quick = Script("quick", "echo one");
    // Writes without end; it ends when the destructor closes the pipe.
    const std::string Endless = Script("endless", "yes");
    const std::string Broken = Script("broken", "", fs::perms::owner_read);
    for (const std::string& Path : {Quick, Endless, Broken}) {
        SCOPED_TRACE(Path);
        {
            TProcess Process;
            Process.CommandLine = Path;
            Process.Options.Include(TProcessOption::poUsePipes);
            Process.Execute();
            char Byte;
            (void)Process.Output().Read(&Byte, 1);
        }
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(OpenDescriptors(), Before);
    }
    {
        TProcess Process;
        EXPECT_EQ(Run(Process, Quick), TLines{"one"});
        // Waiting again returns at once and keeps the status.
        Process.WaitOnExit();
        EXPECT_EQ(WEXITSTATUS(Process.ExitStatus()), 0);
    }
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(OpenDescriptors(), Before);
}

TEST_F(TProcessTest, WaitsWhenChildReapedElsewhere) {
    // With SIGCHLD ignored the system reaps the child itself and waitpid reports ECHILD.
    struct sigaction Ignore {};
    Ignore.sa_handler = SIG_IGN;
    struct sigaction Old {};
    ASSERT_EQ(::sigaction(SIGCHLD, &Ignore, &Old), 0);
    TProcess Process;
    const TLines Lines = Run(Process, Script("child", "echo one"));
    ::sigaction(SIGCHLD, &Old, nullptr);
    EXPECT_EQ(Lines, TLines{"one"});
    EXPECT_FALSE(Process.Running());
    EXPECT_EQ(Process.ExitStatus(), -1);
}

TEST_F(TProcessTest, OutputBeforeExecuteIsAtEnd) {
    TProcess Process;
    char Byte;
    EXPECT_EQ(Process.Output().Read(&Byte, 1), 0U);
    EXPECT_EQ(Process.ExitStatus(), -1);
    EXPECT_FALSE(Process.Running());
}

TEST_F(TProcessTest, ChildGetsNoOtherDescriptor) {
    // Without O_CLOEXEC, and high enough not to be mistaken for the one ls opens itself.
    const int Leaked = ::fcntl(STDIN_FILENO, F_DUPFD, 100);
    ASSERT_GE(Leaked, 100) << std::strerror(errno);
    TProcess Process;
    const TLines Lines = Run(Process, Script("fds", "ls /proc/self/fd"));
    ::close(Leaked);
    // 0, 1 and 2, and the one ls reads the folder with.
    EXPECT_EQ(std::set<std::string>(Lines.begin(), Lines.end()), (std::set<std::string>{"0", "1", "2", "3"}));
}

// Ignores SIGPIPE and SIGINT and blocks SIGUSR1 for one scope.
class TUnusualSignals {
public:
    TUnusualSignals() {
        struct sigaction Ignore {};
        Ignore.sa_handler = SIG_IGN;
        EXPECT_EQ(::sigaction(SIGPIPE, &Ignore, &OldPipe_), 0);
        EXPECT_EQ(::sigaction(SIGINT, &Ignore, &OldInt_), 0);
        sigset_t Block;
        sigemptyset(&Block);
        sigaddset(&Block, SIGUSR1);
        EXPECT_EQ(::pthread_sigmask(SIG_BLOCK, &Block, &OldMask_), 0);
    }
    TUnusualSignals(const TUnusualSignals&) = delete;
    TUnusualSignals& operator=(const TUnusualSignals&) = delete;
    ~TUnusualSignals() {
        ::pthread_sigmask(SIG_SETMASK, &OldMask_, nullptr);
        ::sigaction(SIGINT, &OldInt_, nullptr);
        ::sigaction(SIGPIPE, &OldPipe_, nullptr);
    }

private:
    struct sigaction OldPipe_ {};
    struct sigaction OldInt_ {};
    sigset_t OldMask_{};
};

TEST_F(TProcessTest, ChildStartsWithDefaultSignals) {
    std::optional<TUnusualSignals> Signals(std::in_place);
    TProcess Process;
    // The shell's own state, read without starting another program.
    const TLines Lines =
        Run(Process, Script("signals", "while read -r K V; do\n"
                                       "  case $K in SigBlk:|SigIgn:) echo \"$K $V\";; esac\n"
                                       "done < /proc/$$/status"));

    Signals.reset();
    ASSERT_EQ(Lines.size(), 2U);
    ASSERT_EQ(Lines[0].rfind("SigBlk: ", 0), 0U);
    ASSERT_EQ(Lines[1].rfind("SigIgn: ", 0), 0U);
    EXPECT_EQ(std::stoull(Lines[0].substr(8), nullptr, 16), 0U) << Lines[0];
    // Only the classic signals 1 to 31 count: glibc's posix_spawn leaves the realtime signals it
    // keeps for itself (32 and 33) ignored in every child, out of reach of any attribute, and
    // qemu-user shows them under other numbers.
    constexpr std::uint64_t Classic = (std::uint64_t{1} << 31) - 1;
    EXPECT_EQ(std::stoull(Lines[1].substr(8), nullptr, 16) & Classic, 0U) << Lines[1];
}

// Every failure a run can meet, brought about by a stand-in for the system calls, and what the
// caller then has: the exception that reaches it, if any, and the lines read. In every case the
// child, if it was started, is reaped and no descriptor is left open.
TEST_F(TProcessTest, EachFailureOfARun) {
    using enum TFaults::TCall;
    enum class TThrown { Nothing, ProcessError, NoMemory };
    using enum TThrown;
    const TLines All = {"one", "two", "three"};
    // An output the list's first buffer cannot hold, so that it has to grow.
    const char* const MoreThanTheFirstBuffer = "yes 0123456789 | head -c 300000";
    const struct {
        const char* What;
        TFaults Faults;
        TThrown Thrown;
        TLines Expected;
        // The child's exit status; -1 where there is none or it does not matter.
        int Exit;
        // The failed call, which the message names with the reason for its error.
        std::string Call = "";
        // What the child runs, when not the script that prints All and exits with 3.
        const char* Body = nullptr;
    } Cases[] = {
        {"reads interrupted by a signal are repeated", {.InterruptedReads = 3}, Nothing, All, 3},
        {"a read error ends the data silently", {.ReadErrorAfter = 8}, Nothing, {"one", "two"}, -1},
        {"waits interrupted by a signal are repeated", {.InterruptedWaits = 2}, Nothing, All, 3},
        {"no pipe", {.Failing = Pipe2, .Error = EMFILE}, ProcessError, {}, -1, "pipe2"},
        {"no null device", {.Failing = Open, .Error = ENOENT}, ProcessError, {}, -1, "open(/dev/null)"},
        {"no child", {.Failing = Spawn, .Error = EAGAIN}, ProcessError, {}, -1, "posix_spawn"},
        {"no memory while reading", {.NoMemoryAfter = 1}, NoMemory, {}, -1, "", MoreThanTheFirstBuffer},
        // The whole output read; the entries get room for one and cannot grow.
        {"no memory while splitting", {.NoMemoryAfter = 14, .AllocationsThen = 1}, NoMemory, {"one"}, 3},
    };
    const std::size_t Before = OpenDescriptors();
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const std::string Path =
            Script("child", Case.Body != nullptr ? Case.Body : "printf 'one\\ntwo\\nthree\\n'; exit 3");
        TStringList List;
        TThrown Thrown = Nothing;
        std::string Message;
        {
            TFakeSystemCalls Calls(Case.Faults);
            TProcess Process;
            Process.CommandLine = Path;
            Process.Options.Include(TProcessOption::poUsePipes);
            try {
                Process.Execute();
                List.LoadFromStream(Process.Output());
                Process.WaitOnExit();
            } catch (const EProcess& Failure) {
                Thrown = ProcessError;
                Message = Failure.Message();
            } catch (const std::bad_alloc&) {
                Thrown = NoMemory;
            }
            Process.WaitOnExit();
            EXPECT_EQ(Calls.Faults.InterruptedReads, 0) << "not every interruption came";
            EXPECT_EQ(Calls.Faults.InterruptedWaits, 0) << "not every interruption came";
            if (Case.Exit >= 0) {
                EXPECT_TRUE(WIFEXITED(Process.ExitStatus())) << Process.ExitStatus();
                EXPECT_EQ(WEXITSTATUS(Process.ExitStatus()), Case.Exit);
            }
        }
        EXPECT_EQ(Thrown, Case.Thrown);
        if (!Case.Call.empty()) {
            const std::string Named = ESystemError::Text(Case.Call, Case.Faults.Error);
            EXPECT_NE(Message.find(Named), std::string::npos) << Message;
        }
        EXPECT_EQ(Entries(List), Case.Expected);
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(OpenDescriptors(), Before);
    }
}
