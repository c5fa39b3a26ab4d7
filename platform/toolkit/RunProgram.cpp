#include "toolkit/RunProgram.h"

#include "core/StandardDescriptors.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TApplication.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace {

// Runs Body with App as the application; its forms go before Application is emptied.
int RunWith(TApplication& App, void (*Body)()) {
    Application = &App;
    int Status = 1;
    try {
        Body();
        Status = App.ExitCode();
    } catch (...) {
        ReportOnStandardError(std::current_exception());
    }
    App.DestroyComponents();
    Application = nullptr;
    return Status;
}

} // namespace

int RunProgram(int Argc, char** Argv, void (*Body)()) {
    try {
        OpenStandardDescriptors();
    } catch (...) {
        ReportOnStandardError(std::current_exception());
        return 1;
    }
    if (!gtk_init_check(&Argc, &Argv)) {
        const char* Display = gdk_get_display_arg_name();
        if (Display == nullptr) // not given by --display: the toolkit took it from DISPLAY
            Display = g_getenv("DISPLAY");
        std::fprintf(stderr, "vesparin: cannot open display %s\n", Display != nullptr ? Display : "");
        return 1;
    }
    try {
        TApplication App;
        return RunWith(App, Body);
    } catch (...) {
        // The application itself could not be made (memory ran out).
        ReportOnStandardError(std::current_exception());
        return 1;
    }
}
