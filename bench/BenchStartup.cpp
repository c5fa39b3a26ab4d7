// Start-up: from spawning a program to its window named Form1 being mapped on the X server, for the
// real program against a bare GTK+ 2 program that builds the same widgets. Each run starts the
// program, waits for the map, then kills and reaps it and waits until its window is gone.
// The program's icon comes after the map; its first run also waits for the icon and prints what a
// window manager then finds on the window: the sizes in _NET_WM_ICON, and whether WM_HINTS name
// an old-style icon pixmap.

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
#include <utility>
#include <vector>

namespace {

constexpr std::chrono::seconds MapTimeout{30};
constexpr std::chrono::seconds DestroyTimeout{10};
constexpr std::chrono::seconds IconTimeout{5};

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

    // Candidate when it is the window named Name, or its child of that name: a window manager that
    // reparents maps its frame, with the program's window inside, as the child of the root. None
    // when neither is.
    [[nodiscard]] Window NamedIn(Window Candidate, std::string_view Name) const {
        if (IsNamed(Candidate, Name))
            return Candidate;
        Window Root = None;
        Window Parent = None;
        Window* Children = nullptr;
        unsigned Count = 0;
        if (XQueryTree(Display_, Candidate, &Root, &Parent, &Children, &Count) == 0)
            return None;
        Window Found = None;
        for (unsigned I = 0; I < Count && Found == None; ++I)
            if (IsNamed(Children[I], Name))
                Found = Children[I];
        if (Children != nullptr)
            XFree(Children);
        return Found;
    }

    [[nodiscard]] Atom Intern(const char* Name) const { return XInternAtom(Display_, Name, False); }

    // Tells of property changes on Target from now on.
    void WatchProperties(Window Target) const {
        XSelectInput(Display_, Target, PropertyChangeMask);
        XSync(Display_, False);
    }

    // The 32-bit items of a property, which Xlib hands over as longs; none when it is not set.
    [[nodiscard]] std::vector<unsigned long> Property(Window Target, Atom Name) const {
        Atom Type = None;
        int Format = 0;
        unsigned long Count = 0;
        unsigned long After = 0;
        unsigned char* Data = nullptr;
        if (XGetWindowProperty(Display_, Target, Name, 0, 0x7fffffff, False, AnyPropertyType, &Type, &Format,
                               &Count, &After, &Data) != Success ||
            Data == nullptr)
            return {};
        std::vector<unsigned long> Items;
        if (Format == 32) {
            const auto* Values = reinterpret_cast<const unsigned long*>(Data);
            Items.assign(Values, Values + Count);
        }
        XFree(Data);
        return Items;
    }

    [[nodiscard]] bool HasIconPixmap(Window Target) const {
        XWMHints* Hints = XGetWMHints(Display_, Target);
        if (Hints == nullptr)
            return false;
        const bool Set = (Hints->flags & IconPixmapHint) != 0 && Hints->icon_pixmap != None;
        XFree(Hints);
        return Set;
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

// What a window manager finds on the window once its icon has come.
struct TIconSeen {
    double SecondsAfterMap = 0;
    std::vector<std::pair<unsigned long, unsigned long>> Sizes;
    bool IconPixmap = false;
};

// The (width, height) of each picture in a _NET_WM_ICON property's items.
std::vector<std::pair<unsigned long, unsigned long>> IconSizes(const std::vector<unsigned long>& Items) {
    std::vector<std::pair<unsigned long, unsigned long>> Sizes;
    std::size_t At = 0;
    while (Items.size() - At >= 2 && Items[At] * Items[At + 1] <= Items.size() - At - 2) {
        Sizes.emplace_back(Items[At], Items[At + 1]);
        At += 2 + Items[At] * Items[At + 1];
    }
    return Sizes;
}

// Waits until Target carries _NET_WM_ICON, and reads what a window manager would. A program
// without an icon is given IconTimeout; it then has no sizes.
TIconSeen WaitForIcon(const TDisplay& X, Window Target, const TStopwatch& SinceMap) {
    const Atom IconAtom = X.Intern("_NET_WM_ICON");
    X.WatchProperties(Target);
    const auto Deadline = std::chrono::steady_clock::now() + IconTimeout;
    XEvent Event;
    std::vector<unsigned long> Items = X.Property(Target, IconAtom);
    while (Items.empty() && X.NextEvent(Event, Deadline)) {
        if (Event.type == PropertyNotify && Event.xproperty.window == Target &&
            Event.xproperty.atom == IconAtom)
            Items = X.Property(Target, IconAtom);
    }
    return {SinceMap.Seconds(), IconSizes(Items), X.HasIconPixmap(Target)};
}

// Seconds from spawning Program to the map of its window Form1. With Icon, then waits for the
// window's icon and fills Icon in.
double TimeToMap(const TDisplay& X, const std::string& Program, TIconSeen* Icon = nullptr) {
    const TStopwatch Watch;
    TChild Child(Program);
    const auto Deadline = std::chrono::steady_clock::now() + MapTimeout;
    XEvent Event;
    Window Mapped = None;
    Window Named = None;
    while (Mapped == None) {
        if (!X.NextEvent(Event, Deadline))
            throw std::runtime_error(Program + " mapped no window named Form1 within 30 s");
        if (Event.type == MapNotify && (Named = X.NamedIn(Event.xmap.window, "Form1")) != None)
            Mapped = Event.xmap.window;
        else if (Child.Ended())
            throw std::runtime_error(Program + " ended before it mapped its window");
    }
    const double Seconds = Watch.Seconds();
    if (Icon != nullptr)
        *Icon = WaitForIcon(X, Named, TStopwatch());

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
    TIconSeen Icon;
    (void)TimeToMap(X, Program, &Icon);
    (void)TimeToMap(X, Bare);
    std::string Sizes;
    for (const auto& [Width, Height] : Icon.Sizes)
        Sizes += (Sizes.empty() ? "" : ", ") + std::to_string(Width) + "x" + std::to_string(Height);
    if (Icon.Sizes.empty())
        Report.Note("the program's window got no _NET_WM_ICON within 5 s of its map");
    else
        Report.Note("the program's icon came " +
                    TBenchReport::Format({Icon.SecondsAfterMap, TUnit::Seconds}) +
                    " after the map: _NET_WM_ICON holds " + std::to_string(Icon.Sizes.size()) + " sizes (" +
                    Sizes + ")");
    Report.Note(std::string("WM_HINTS name ") + (Icon.IconPixmap ? "an" : "no") + " old-style icon pixmap");
    Report.Ratio(
        "Start-up to the window mapped",
        Compare(
            Quick ? 3 : 21, [&] { return TimeToMap(X, Program); }, [&] { return TimeToMap(X, Bare); }),
        1.05);
    return 0;
} catch (const std::exception& Failure) {
    std::fprintf(stderr, "bench-startup: %s\n", Failure.what());
    return 1;
}
