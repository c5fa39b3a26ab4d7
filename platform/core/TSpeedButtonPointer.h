#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// How the speed buttons of one surface follow the pointer, without any toolkit: fed the pointer's
// events over the surface, it tells each button's look and which button was clicked.
//
// A button is highlighted (Hot) while the pointer is over it, and drawn pressed (Down) while the
// left mouse button, pressed on it, holds it with the pointer inside. A click is that press
// followed by its release inside the same button; the press captures the pointer for the button,
// so its release counts wherever it happens. Other mouse buttons do nothing.
//
// The surface may hold windows of its own, such as a text area. The pointer can jump from one of
// them onto a button, or from a held button into one of them, without any motion over the surface
// in between; the surface then only sees it cross its edge. Enter and Leave are those crossings,
// so the looks are right at once.
class TSpeedButtonPointer {
public:
    enum class TState { Normal, Hot, Down };
    // A button's place on the surface, in pixels.
    struct TBounds {
        int Left = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
        [[nodiscard]] bool Contains(double X, double Y) const;
    };

    static constexpr unsigned LeftButton = 1;

    // Adds a button, Normal, and returns its number: buttons count from 0 in the order added. Where
    // buttons overlap, the pointer is over the one added first.
    std::size_t Add(TBounds Bounds);
    [[nodiscard]] std::size_t Count() const { return States_.size(); }
    [[nodiscard]] TState State(std::size_t Button) const { return States_.at(Button); }

    // A press of mouse button Button at (X, Y). Clicks is 1 for a press; the toolkit reports a
    // double or triple click with an extra event (Clicks 2 or 3) after the press of its own,
    // which changes nothing, so that a double click is two clicks.
    void Press(unsigned Button, double X, double Y, unsigned Clicks = 1);
    // A release of mouse button Button at (X, Y); returns the button it clicked, if any.
    [[nodiscard]] std::optional<std::size_t> Release(unsigned Button, double X, double Y);
    // The pointer moved to (X, Y) on the surface.
    void Motion(double X, double Y);
    // The pointer came onto the surface itself at (X, Y): from outside the window, or from a
    // window inside the surface.
    void Enter(double X, double Y);
    // The pointer left the surface itself: for a window inside it, or out of the window.
    void Leave();

private:
    [[nodiscard]] std::optional<std::size_t> ButtonAt(double X, double Y) const;
    void Follow(double X, double Y);

    std::vector<TBounds> Bounds_;
    std::vector<TState> States_;
    // The button a left press holds, until its release.
    std::optional<std::size_t> Captured_;
    // The button under the pointer while no button is held.
    std::optional<std::size_t> Hot_;
};
