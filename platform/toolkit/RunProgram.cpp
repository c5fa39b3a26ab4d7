#include "toolkit/RunProgram.h"

#include "core/StandardDescriptors.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TApplication.h"

#include <gtk/gtk.h>

#include <cstdio>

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
    int Status = 0;
    {
        TApplication App;
        Application = &App;
        try {
            Body();
            Status = App.ExitCode();
        } catch (...) {
            ReportOnStandardError(std::current_exception());
            Status = 1;
        }
        App.DestroyComponents();
        Application = nullptr;
    }
    return Status;
}
