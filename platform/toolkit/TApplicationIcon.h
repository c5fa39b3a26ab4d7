#pragma once

#include "core/IconGroup.h"

#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWindow GtkWindow;

// The application icon. Finding and checking its group is quick and happens when the application
// is initialised, so that a broken icon is found at start-up. Decoding the images and handing them
// to the toolkit take a few milliseconds, and sending the pictures to the X server more; that
// waits until the main window is on the screen, so that the window does not wait for its icon.
class TApplicationIcon {
public:
    TApplicationIcon() = default;
    TApplicationIcon(const TApplicationIcon&) = delete;
    TApplicationIcon& operator=(const TApplicationIcon&) = delete;
    ~TApplicationIcon();

    // Finds and checks the icon group Name. Without one there is no icon and nothing is said;
    // throws EInvalidGraphic for a malformed one.
    void Load(std::string_view Name);
    [[nodiscard]] bool Loaded() const { return !Images_.empty(); }

    // Hands the icon over in idle time once Window has been mapped, or in the next idle time when
    // Window is null. Window may go before that; its icon then never comes.
    void HandOverOnceMapped(GtkWindow* Window);

    // Decodes the images and sets them on every realized top-level window with no icon of its own,
    // and as the default for the windows realized later. The toolkit's default reaches only those:
    // a window realized without an icon keeps none when the default is set afterwards. Does
    // nothing once the icon has been handed over, or when there is none. Throws EInvalidGraphic
    // when an image cannot be decoded.
    void HandOver();

private:
    struct TCallbacks;
    friend struct TCallbacks;

    void CancelPending();

    std::string Name_;
    std::vector<TIconGroupImage> Images_;
    // The window whose map is awaited; GLib empties it when the window goes first.
    GtkWindow* Window_ = nullptr;
    unsigned long MapHandler_ = 0;
    unsigned Idle_ = 0;
};
