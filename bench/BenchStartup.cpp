// Start-up: from spawning a program to its window named Form1 being mapped on the X server, for the
// real program against a bare GTK+ 2 program that builds the same widgets. Each run starts the
// program, waits for the map, then kills and reaps it and waits until its window is gone.

#include "TBenchReport.h"
#include "TSamples.h"
#include "core/ESystemError.h"
#include "core/TSpawnFileActions.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds MapTimeout{30};
constexpr std::chrono::seconds DestroyTimeout{10};

// A window of a program that has just been killed may be gone before we ask for its name.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

class TDisplay {
public:
    TDisplay() : Display_(XOpenDisplay(nullptr)) {
        if (Display_ == nullptr)
            throw std::runtime_error(
                "cannot open the display; scripts/bench starts Xvfb when DISPLAY is unset");
        XSetErrorHandler(&IgnoreXErrors);
        XSelectInput(Display_, DefaultRootWindow(Display_), SubstructureNotifyMask);
        XSync(Display_, False);
    }
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;
    ~TDisplay() { XCloseDisplay(Display_); }

    // The next event, or false when none came before Deadline.
    bool NextEvent(XEvent& Event, std::chrono::steady_clock::time_point Deadline) const {
        while (XPending(Display_) == 0) {
            const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
                Deadline - std::chrono::steady_clock::now());
            if (Left.count() <= 0)
                return false;
            pollfd Connection{ConnectionNumber(Display_), POLLIN, 0};
            if (::poll(&Connection, 1, static_cast<int>(Left.count())) < 0 && errno != EINTR)
                throw ESystemError("poll");
        }
        XNextEvent(Display_, &Event);
        return true;
    }

    // Whether Candidate is the window named Name, or holds it as a child: a window manager that
    // reparents maps its frame, with the program's window inside, as the child of the root.
    [[nodiscard]] bool IsOrHolds(Window Candidate, std::string_view Name) const {
        if (IsNamed(Candidate, Name))
            return true;
        Window Root = None;
        Window Parent = None;
        Window* Children = nullptr;
        unsigned Count = 0;
        if (XQueryTree(Display_, Candidate, &Root, &Parent, &Children, &Count) == 0)
            return false;
        bool Found = false;
        for (unsigned I = 0; I < Count && !Found; ++I)
            Found = IsNamed(Children[I], Name);
        if (Children != nullptr)
            XFree(Children);
        return Found;
    }

private:
    [[nodiscard]] bool IsNamed(Window Candidate, std::string_view Name) const {
        char* Found = nullptr;
        if (XFetchName(Display_, Candidate, &Found) == 0 || Found == nullptr)
            return false;
        const bool Same = Name == Found;
        XFree(Found);
        return Same;
    }

    Display* Display_;
};

// A started program, killed and reaped at the latest when this goes.
class TChild {
public:
    explicit TChild(const std::string& Program) {
        TSpawnFileActions Actions;
        // The programs' own messages would only clutter the figures.
        Actions.AddOpen(STDOUT_FILENO, "/dev/null", O_WRONLY);
        Actions.AddOpen(STDERR_FILENO, "/dev/null", O_WRONLY);
        char* Argv[] = {const_cast<char*>(Program.c_str()), nullptr};
        if (const int Error = ::posix_spawn(&Pid_, Program.c_str(), Actions.Get(), nullptr, Argv, environ);
            Error != 0)
            throw ESystemError("posix_spawn", Error);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    ~TChild() { KillAndReap(); }

    // Whether the program has ended by itself; it is reaped then.
    bool Ended() {
        int WaitStatus = 0;
        if (Pid_ > 0 && CheckCall("waitpid", ::waitpid(Pid_, &WaitStatus, WNOHANG)) == Pid_)
            Pid_ = -1;
        return Pid_ < 0;
    }

    void KillAndReap() {
        if (Pid_ <= 0)
            return;
        ::kill(Pid_, SIGKILL);
        int WaitStatus = 0;
        while (::waitpid(Pid_, &WaitStatus, 0) < 0 && errno == EINTR) {
        }
        Pid_ = -1;
    }

private:
    pid_t Pid_ = -1;
};

// Seconds from spawning Program to the map of its window Form1.
double TimeToMap(const TDisplay& X, const std::string& Program) {
    const TStopwatch Watch;
    TChild Child(Program);
    const auto Deadline = std::chrono::steady_clock::now() + MapTimeout;
    XEvent Event;
    Window Mapped = None;
    while (Mapped == None) {
        if (!X.NextEvent(Event, Deadline))
            throw std::runtime_error(Program + " mapped no window named Form1 within 30 s");
        if (Event.type == MapNotify && X.IsOrHolds(Event.xmap.window, "Form1"))
            Mapped = Event.xmap.window;
        else if (Child.Ended())
            throw std::runtime_error(Program + " ended before it mapped its window");
    }
    const double Seconds = Watch.Seconds();

    Child.KillAndReap();
    const auto GoneBy = std::chrono::steady_clock::now() + DestroyTimeout;
    while (X.NextEvent(Event, GoneBy)) {
        if (Event.type == DestroyNotify && Event.xdestroywindow.window == Mapped)
            return Seconds;
    }
    throw std::runtime_error("the window of " + Program + " was not destroyed within 10 s of its end");
}

} // namespace

// Other programs can be named in place of both, to find where the time goes:
// bench-startup [PROGRAM [BASELINE]].
int main(int Argc, char** Argv) try {
    const bool Quick = TBenchReport::Quick();
    const TBenchReport Report(
        "Start-up: exec to the main window mapped, the program against a bare GTK+ 2 program");
    const TDisplay X;
    const std::string Program = Argc > 1 ? Argv[1] : VESPARIN_PROGRAM;
    const std::string Bare = Argc > 2 ? Argv[2] : BARE_WINDOW;
    Report.Note("program: " + Program);
    Report.Note("baseline: " + Bare);
    // One run of each first, untimed, so that both find their files in the page cache.
    (void)TimeToMap(X, Program);
    (void)TimeToMap(X, Bare);
    Report.Ratio(
        "Start-up to the window mapped",
        Compare(
            Quick ? 3 : 21, [&] { return TimeToMap(X, Program); }, [&] { return TimeToMap(X, Bare); }),
        1.15);
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-startup: %s\n", Failure.what());
    return 1;
}
