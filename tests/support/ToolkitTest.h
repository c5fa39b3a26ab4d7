#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

// Tests of toolkit objects need a display; the test command provides one.
inline void RequireToolkit() {
    static const bool Ready = gtk_init_check(nullptr, nullptr) != FALSE;
    ASSERT_TRUE(Ready) << "no display: run the tests with DISPLAY set (scripts/test-all starts Xvfb)";
}

// Lets the toolkit handle everything pending, as the event loop does between handlers.
inline void HandlePendingEvents() {
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}
