/*
 * Turns pointer events into button looks and clicks. Press captures a button and Release ends the
 * capture; in between, Follow changes only the captured button's look. Without a capture, Follow
 * moves the highlight and keeps Hot_ in step with it. Bounds_ and States_ grow together in Add, so
 * one index serves both.
 */
#include "core/TSpeedButtonPointer.h"

#include <utility>

bool TSpeedButtonPointer::TBounds::Contains(double X, double Y) const {
    // The right and bottom edges are outside: Left 10 and Width 20 cover 10 up to but not
    // including 30, so adjoining buttons share no point.
    return X >= Left && X < Left + Width && Y >= Top && Y < Top + Height;
}

std::size_t TSpeedButtonPointer::Add(TBounds Bounds) {
    Bounds_.push_back(Bounds);
    States_.push_back(TState::Normal);
    return States_.size() - 1;
}

std::optional<std::size_t> TSpeedButtonPointer::ButtonAt(double X, double Y) const {
    for (std::size_t Button = 0; Button < Bounds_.size(); ++Button)
        if (Bounds_[Button].Contains(X, Y))
            return Button;
    return std::nullopt;
}

void TSpeedButtonPointer::Press(unsigned Button, double X, double Y, unsigned Clicks) {
    if (Clicks != 1 || Button != LeftButton || Captured_)
        return;
    Captured_ = ButtonAt(X, Y);
    if (Captured_)
        States_[*Captured_] = TState::Down;
}

std::optional<std::size_t> TSpeedButtonPointer::Release(unsigned Button, double X, double Y) {
    if (Button != LeftButton || !Captured_)
        return std::nullopt;
    // The capture has to end before Follow runs, or Follow would treat the button as still held.
    const std::size_t Released = *std::exchange(Captured_, std::nullopt);
    const bool Inside = Bounds_[Released].Contains(X, Y);
    States_[Released] = Inside ? TState::Hot : TState::Normal;
    Hot_ = Inside ? std::optional(Released) : std::nullopt;
    Follow(X, Y);
    return Inside ? std::optional(Released) : std::nullopt;
}

void TSpeedButtonPointer::Motion(double X, double Y) {
    Follow(X, Y);
}

void TSpeedButtonPointer::Enter(double X, double Y) {
    Follow(X, Y);
}

void TSpeedButtonPointer::Leave() {
    // Captured_ stays set, so a release outside the surface still ends the hold.
    if (Captured_)
        States_[*Captured_] = TState::Normal;
    else if (Hot_)
        States_[*Hot_] = TState::Normal;
    Hot_.reset();
}

void TSpeedButtonPointer::Follow(double X, double Y) {
    if (Captured_) {
        States_[*Captured_] = Bounds_[*Captured_].Contains(X, Y) ? TState::Down : TState::Normal;
        return;
    }
    const auto Under = ButtonAt(X, Y);
    if (Under == Hot_)
        return;
    if (Hot_)
        States_[*Hot_] = TState::Normal;
    Hot_ = Under;
    if (Hot_)
        States_[*Hot_] = TState::Hot;
}
