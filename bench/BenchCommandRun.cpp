// Command run: a command through TProcess exactly as the main window runs the network
// configuration command, against a minimal posix_spawn, read and waitpid of the same command;
// first with a short output kept in one string, then with 64 MiB, where the bound is the pipe
// alone: the output read into one reused buffer and dropped. Then the peak memory of reading the
// large output into a text list, each reader measured in a process of its own.

#include "ProcessFigures.h"
#include "TBenchReport.h"
#include "TSamples.h"
#include "core/ESystemError.h"
#include "core/THandle.h"
#include "core/TProcess.h"
#include "core/TSpawnFileActions.h"
#include "core/TStringList.h"
#include "core/TSystemCalls.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Keeps results alive, so that the compiler cannot drop the work that made them.
volatile std::size_t Sink;

std::vector<std::string> Words(const std::string& CommandLine) {
    std::vector<std::string> Result;
    std::size_t At = 0;
    while ((At = CommandLine.find_first_not_of(' ', At)) != std::string::npos) {
        const std::size_t End = std::min(CommandLine.find(' ', At), CommandLine.size());
        Result.push_back(CommandLine.substr(At, End - At));
        At = End;
    }
    return Result;
}

// As TForm1::GetIfconfigOutput does it. Returns the number of lines read.
std::size_t RunThroughTProcess(const std::string& CommandLine) {
    TStringList SL;
    TProcess AProcess;
    AProcess.CommandLine = CommandLine;
    AProcess.Options.Include(TProcessOption::poWaitOnExit);
    AProcess.Options.Include(TProcessOption::poUsePipes);
    AProcess.Execute();
    SL.LoadFromStream(AProcess.Output());
    AProcess.WaitOnExit();
    return SL.Count();
}

enum class TKeep { Output, Nothing };

// The least a program can do to run a command and keep its output: one pipe, the write end as
// the child's standard output, read to the end into one string, wait for the child. With
// TKeep::Nothing the output is read and dropped, which is what the pipe alone costs.
std::string RunMinimally(const std::vector<std::string>& Command, TKeep Keep = TKeep::Output) {
    int Ends[2];
    CheckCall("pipe2", ::pipe2(Ends, O_CLOEXEC));
    const THandle ReadEnd(Ends[0]);
    THandle WriteEnd(Ends[1]);
    TSpawnFileActions Actions;
    Actions.AddDup2(WriteEnd.Get(), STDOUT_FILENO);
    std::vector<char*> Argv;
    for (const std::string& Word : Command)
        Argv.push_back(const_cast<char*>(Word.c_str()));
    Argv.push_back(nullptr);
    pid_t Child = -1;
    if (const int Error = ::posix_spawn(&Child, Argv[0], Actions.Get(), nullptr, Argv.data(), environ);
        Error != 0)
        throw ESystemError("posix_spawn", Error);
    WriteEnd.Close();

    std::string Output;
    std::string Failure;
    char Chunk[64 * 1024];
    for (;;) {
        const ssize_t Got = ReadUninterrupted(ReadEnd.Get(), Chunk, sizeof Chunk);
        if (Got < 0)
            Failure = ESystemError("read").what();
        if (Got <= 0)
            break;
        if (Keep == TKeep::Output)
            Output.append(Chunk, static_cast<std::size_t>(Got));
    }
    // The child is reaped before any failure is thrown.
    int Status = 0;
    while (::waitpid(Child, &Status, 0) < 0)
        if (errno != EINTR)
            throw ESystemError("waitpid");
    if (!Failure.empty())
        throw std::runtime_error(Failure);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::runtime_error(Command[0] + " did not end with status 0");
    return Output;
}

double TimeThroughTProcess(const std::string& CommandLine) {
    const TStopwatch Watch;
    Sink = RunThroughTProcess(CommandLine);
    return Watch.Seconds();
}

double TimeMinimally(const std::vector<std::string>& Command, TKeep Keep = TKeep::Output) {
    const TStopwatch Watch;
    Sink = RunMinimally(Command, Keep).size();
    return Watch.Seconds();
}

// Run in a child of its own (--peak): how much the highest resident memory grows while Reader
// reads the output of the command line.
int MeasurePeak(std::string_view Reader, const std::string& CommandLine) {
    const std::size_t Before = PeakResident();
    if (Reader == "tprocess")
        Sink = RunThroughTProcess(CommandLine);
    else
        Sink = RunMinimally(Words(CommandLine)).size();
    std::printf("%zu\n", PeakResident() - Before);
    return 0;
}

std::size_t PeakInFreshProcess(const std::string& Reader, const std::string& CommandLine) {
    const std::string Output = RunMinimally({"/proc/self/exe", "--peak", Reader, CommandLine});
    return std::stoull(Output);
}

} // namespace

int main(int Argc, char** Argv) try {
    if (Argc == 4 && std::string_view(Argv[1]) == "--peak")
        return MeasurePeak(Argv[2], Argv[3]);

    const bool Quick = TBenchReport::Quick();
    const TBenchReport Report("Command run: TProcess against posix_spawn, read and waitpid");
    const std::string Writer = LINE_WRITER;
    if (Writer.find(' ') != std::string::npos)
        throw std::runtime_error("the line writer's path holds a blank, which TProcess would split at: " +
                                 Writer);

    const std::string Short = Writer + " --lines 20";
    Report.Note("command: " + Short);
    Report.Ratio("Command run, 20 lines",
                 Compare(
                     Quick ? 20 : 300, [&] { return TimeThroughTProcess(Short); },
                     [&, Command = Words(Short)] { return TimeMinimally(Command); }),
                 1.1);

    const std::size_t Bytes = (Quick ? std::size_t{4} : std::size_t{64}) << 20;
    const std::string Long = Writer + " --bytes " + std::to_string(Bytes);
    Report.Note("command: " + Long);
    const std::string OutputSize = TBenchReport::Format({static_cast<double>(Bytes), TUnit::Bytes});
    const int Repetitions = Quick ? 3 : 15;
    // TProcess also keeps the output, in memory fresh from the system, and splits it into lines;
    // the ratio shows what that costs beyond the pipe.
    Report.Ratio("Command run, " + OutputSize + ", against the pipe alone",
                 Compare(
                     Repetitions, [&] { return TimeThroughTProcess(Long); },
                     [&, Command = Words(Long)] { return TimeMinimally(Command, TKeep::Nothing); }),
                 2.5);

    const auto Ours = static_cast<double>(PeakInFreshProcess("tprocess", Long));
    const auto Minimal = static_cast<double>(PeakInFreshProcess("minimal", Long));
    Report.Note("peak memory growth in a fresh process: TProcess into a TStringList " +
                TBenchReport::Format({Ours, TUnit::Bytes}) + ", the minimal reader into one string " +
                TBenchReport::Format({Minimal, TUnit::Bytes}));
    Report.Ratio("Peak memory, reading " + OutputSize + " into a text list", {Ours, TUnit::Bytes},
                 {static_cast<double>(Bytes), TUnit::Bytes}, 2.5, "at most 2.5x the output size");
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-command-run: %s\n", Failure.what());
    return 1;
}
