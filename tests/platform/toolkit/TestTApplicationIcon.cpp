/*
 * Loads an icon group from registered resources into a TApplicationIcon, hands it over to GTK and
 * reads the result back from the _NET_WM_ICON property of real windows. A test loads the group,
 * then hands it over at once or once a window is mapped, and compares the sizes found with
 * GroupSizes. The property exists only on a realized window, so windows are realized or shown
 * before they are read. Resources and GTK's default icon list are shared by the whole process, so
 * the fixture resets both.
 */
#include "toolkit/TApplicationIcon.h"

#include "core/Resources.h"
#include "support/IconBytes.h"
#include "support/ToolkitTest.h"
#include "toolkit/GObjectRef.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <utility>
#include <vector>

namespace {

using TSizes = std::vector<std::pair<long, long>>;

// The 32-bit items of a property of a realized window, which GDK hands over as longs.
std::vector<long> Property(GtkWidget* Window, const char* Name, const char* Type) {
    GdkAtom ActualType;
    gint Format = 0;
    gint Length = 0;
    guchar* Data = nullptr;
    // A window without the property makes the call fail, so "no icon set" reaches the callers as
    // an empty list.
    if (!gdk_property_get(gtk_widget_get_window(Window), gdk_atom_intern(Name, FALSE),
                          gdk_atom_intern(Type, FALSE), 0, G_MAXLONG, FALSE, &ActualType, &Format, &Length,
                          &Data))
        return {};
    // The length comes in bytes and each item fills a long: with 8-byte longs, 72 bytes are 9
    // items.
    const auto* Values = reinterpret_cast<const long*>(Data);
    std::vector<long> Items(Values, Values + static_cast<std::size_t>(Length) / sizeof(long));
    g_free(Data);
    return Items;
}

// The sizes of the pictures in the window's _NET_WM_ICON, in their order.
TSizes IconSizes(GtkWidget* Window) {
    const std::vector<long> Values = Property(Window, "_NET_WM_ICON", "CARDINAL");
    TSizes Sizes;
    // A picture is its width, its height and then width times height pixels. For the group of the
    // fixture, At goes 0, 3, 9: 2 + 1 items, then 2 + 4.
    for (std::size_t At = 0; At + 2 <= Values.size();
         At += 2 + static_cast<std::size_t>(Values[At] * Values[At + 1]))
        Sizes.emplace_back(Values[At], Values[At + 1]);
    return Sizes;
}

bool HasWmHintsIconPixmap(GtkWidget* Window) {
    // The first item of WM_HINTS holds the flags; this bit says that an icon pixmap is given.
    constexpr long IconPixmapHint = 1L << 2;
    const std::vector<long> Hints = Property(Window, "WM_HINTS", "WM_HINTS");
    return !Hints.empty() && (Hints[0] & IconPixmapHint) != 0;
}

// A top-level window, destroyed with the test.
class TWindow {
public:
    TWindow() : Widget_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {}
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;
    ~TWindow() {
        if (Widget_ != nullptr)
            gtk_widget_destroy(Widget_);
    }
    [[nodiscard]] GtkWidget* Widget() const { return Widget_; }
    [[nodiscard]] GtkWindow* Window() const { return GTK_WINDOW(Widget_); }
    // The member is null before the widget goes, which keeps the destructor from destroying it a
    // second time.
    void Destroy() { gtk_widget_destroy(std::exchange(Widget_, nullptr)); }

private:
    GtkWidget* Widget_;
};

// Each test registers a group of two bitmaps, 1x1 and 2x2, as MAINICON, and ends with no default
// icon in the toolkit.
class TApplicationIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        RequireToolkit();
        UnregisterResources();
        RegisterResource(RT_GROUP_ICON, "MAINICON", MakeDirectory({{1, 1, 0, 1}, {2, 2, 0, 2}}));
        RegisterResource(RT_ICON, "1", MakeBitmap(1, 1, {1, 2, 3, 4}, {0, 0, 0, 0}));
        RegisterResource(RT_ICON, "2", TwoByTwoBitmap());
    }
    void TearDown() override {
        // New windows take the default list, so one left behind would show up in the next test's
        // windows.
        gtk_window_set_default_icon_list(nullptr);
        UnregisterResources();
    }

    const TSizes GroupSizes = {{1, 1}, {2, 2}};
};

TEST_F(TApplicationIconTest, ReachesRealizedWindowsWithoutAnIconOfTheirOwnAndLaterOnes) {
    TWindow Plain;
    TWindow Own;
    // 3x3 occurs nowhere in the group, so the size alone tells whose icon a window has. A new
    // pixbuf's pixels are undefined until filled.
    const TGObjectRef<GdkPixbuf> OwnIcon(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 3, 3));
    gdk_pixbuf_fill(OwnIcon.Get(), 0x11223344);
    gtk_window_set_icon(Own.Window(), OwnIcon.Get());
    gtk_widget_realize(Plain.Widget());
    gtk_widget_realize(Own.Widget());

    TApplicationIcon Icon;
    Icon.Load("MAINICON");
    ASSERT_TRUE(Icon.Loaded());
    // Loading alone must not touch a window; only the handover does.
    EXPECT_EQ(IconSizes(Plain.Widget()), TSizes{});
    Icon.HandOver();
    EXPECT_FALSE(Icon.Loaded());

    EXPECT_EQ(IconSizes(Plain.Widget()), GroupSizes);
    // Only the pictures: no old-style pixmap drawn from one of them.
    EXPECT_FALSE(HasWmHintsIconPixmap(Plain.Widget()));
    EXPECT_EQ(IconSizes(Own.Widget()), (TSizes{{3, 3}}));

    TWindow Later;
    gtk_widget_realize(Later.Widget());
    EXPECT_EQ(IconSizes(Later.Widget()), GroupSizes);
}

TEST_F(TApplicationIconTest, ComesInIdleTimeOnceTheWindowIsMapped) {
    TWindow Main;
    TApplicationIcon Icon;
    Icon.Load("MAINICON");
    gtk_widget_show(Main.Widget());
    Icon.HandOverOnceMapped(Main.Window());
    EXPECT_EQ(IconSizes(Main.Widget()), TSizes{}) << "the icon came before the map";

    // Mapping needs an answer from the display, so the loop keeps handling events until the icon
    // is there. The deadline turns an icon that never comes into a failed check instead of a hang.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IconSizes(Main.Widget()).empty() && std::chrono::steady_clock::now() < Deadline) {
        HandlePendingEvents();
        g_usleep(5000);
    }
    EXPECT_EQ(IconSizes(Main.Widget()), GroupSizes);
    EXPECT_FALSE(Icon.Loaded());
}

TEST_F(TApplicationIconTest, WithoutGroupNoWindowGetsAnIcon) {
    UnregisterResources();
    TWindow Main;
    TApplicationIcon Icon;
    Icon.Load("MAINICON");
    EXPECT_FALSE(Icon.Loaded());
    gtk_widget_show(Main.Widget());
    Icon.HandOverOnceMapped(Main.Window());
    Icon.HandOver();
    // An icon that must not come cannot be waited for, so events get 20 passes of 5 ms, at least
    // 100 ms, to bring one by mistake.
    for (int Pass = 0; Pass < 20; ++Pass) {
        HandlePendingEvents();
        g_usleep(5000);
    }
    EXPECT_EQ(IconSizes(Main.Widget()), TSizes{});
    TWindow Later;
    gtk_widget_realize(Later.Widget());
    EXPECT_EQ(IconSizes(Later.Widget()), TSizes{});
}

// The window may go before it is mapped, and the icon object before the idle time comes.
TEST_F(TApplicationIconTest, OutlivesOrPrecedesItsWindowHarmlessly) {
    {
        TWindow Main;
        TApplicationIcon Icon;
        Icon.Load("MAINICON");
        Icon.HandOverOnceMapped(Main.Window());
        // The window goes while the icon still waits for its map; the icon must stay loaded, as
        // nothing was handed over.
        Main.Destroy();
        HandlePendingEvents();
        EXPECT_TRUE(Icon.Loaded());
    }
    {
        // This icon is destroyed at the end of the block, before events are handled again, so a
        // handover still pending would run without its object and show in Later.
        TApplicationIcon Icon;
        Icon.Load("MAINICON");
        Icon.HandOverOnceMapped(nullptr);
    }
    HandlePendingEvents();
    TWindow Later;
    gtk_widget_realize(Later.Widget());
    EXPECT_EQ(IconSizes(Later.Widget()), TSizes{}) << "a handover went on after its icon had gone";
}

} // namespace
