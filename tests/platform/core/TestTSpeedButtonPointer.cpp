/*
 * Plays sequences of mouse events into a TSpeedButtonPointer holding two buttons, then compares
 * how each button is drawn and which clicks were reported. The helper functions build the steps, a
 * table pairs each sequence with its expected outcome, and one loop replays them all. Looks are
 * compared after the last step only, while clicks are collected from the releases along the way.
 */
#include "core/TSpeedButtonPointer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using TPointer = TSpeedButtonPointer;

// Two buttons side by side above a text area, as in the main window.
constexpr TPointer::TBounds First{8, 8, 191, 60};
// The numbers are left, top, width and height, with the far edges exclusive. The first button
// covers x 8 to 198 (8 + 191 = 199 is outside) and y 8 to 67; this one covers x 208 to 478. The
// points below depend on this: x 203 lies in the gap between the two.
constexpr TPointer::TBounds Second{208, 8, 271, 60};

struct TPoint {
    double X;
    double Y;
};
constexpr TPoint OnFirst{100, 38};
constexpr TPoint ElsewhereOnFirst{20, 60};
constexpr TPoint OnSecond{300, 38};
constexpr TPoint BetweenButtons{203, 38};
constexpr TPoint InTextArea{400, 200};
constexpr TPoint OffTheWindow{-50, 900};
// The last pixel of the first button, and the one right of it.
constexpr TPoint FirstsLastPixel{198, 67};
constexpr TPoint RightOfFirst{199, 38};

constexpr unsigned Middle = 2;
constexpr unsigned Right = 3;

// One event to replay. Leave ignores At, Button counts for Press and Release, and Clicks for Press
// alone, so the defaults describe an ordinary single press of the left button.
struct TStep {
    enum class TKind { Press, Release, Motion, Enter, Leave } Kind;
    TPoint At{};
    unsigned Button = TPointer::LeftButton;
    unsigned Clicks = 1;
};

TStep Move(TPoint At) {
    return {TStep::TKind::Motion, At};
}
TStep Press(TPoint At, unsigned Button = TPointer::LeftButton) {
    return {TStep::TKind::Press, At, Button};
}
// The toolkit's extra report of a double (2) or triple (3) click, after the press of its own.
TStep MultiClick(TPoint At, unsigned Clicks) {
    // It has the kind of a press and differs only in Clicks being above 1. No release belongs to
    // it, so a double click is replayed as Press, Release, Press, MultiClick with 2, Release.
    return {TStep::TKind::Press, At, TPointer::LeftButton, Clicks};
}
TStep Release(TPoint At, unsigned Button = TPointer::LeftButton) {
    return {TStep::TKind::Release, At, Button};
}
TStep Enter(TPoint At) {
    return {TStep::TKind::Enter, At};
}
TStep Leave() {
    return {TStep::TKind::Leave};
}

// The looks after the last step, one letter a button: Normal, Hot, Down.
std::string Looks(const TPointer& Pointer) {
    std::string Letters;
    // The state's numeric value picks the letter, so the enumerators have to keep the values 0, 1
    // and 2 in the order Normal, Hot, Down. "DN" means the first button is down and the second
    // normal.
    for (std::size_t Button = 0; Button < Pointer.Count(); ++Button)
        Letters += "NHD"[static_cast<int>(Pointer.State(Button))];
    return Letters;
}

struct TCase {
    const char* What;
    std::vector<TStep> Steps;
    const char* Looks;
    // Button indices in the order the clicks were reported, with repeats kept: {0, 0} is the first
    // button clicked twice.
    std::vector<std::size_t> Clicked;
};

TEST(TSpeedButtonPointerTest, FollowsEachSequenceOfEvents) {
    // A left press on a button holds that button until the left release. Meanwhile it is drawn
    // down or normal as the pointer is on or off it, and no other button lights up. The release
    // clicks if it lands on the held button, then highlights whatever is under the pointer. So
    // Press(OnFirst), Move(OnSecond), Release(OnSecond) goes through "DN" and "NN" to "NH" without
    // a click. A press that starts off the buttons holds nothing, so releasing it on one does not
    // click.
    const TCase Cases[] = {
        // Hover.
        {"nothing happened", {}, "NN", {}},
        {"motion onto a button highlights it", {Move(BetweenButtons), Move(OnFirst)}, "HN", {}},
        {"motion off a button", {Move(OnFirst), Move(BetweenButtons)}, "NN", {}},
        {"motion from one button onto the next", {Move(OnFirst), Move(OnSecond)}, "NH", {}},
        {"a button's last pixel is on it", {Move(FirstsLastPixel)}, "HN", {}},
        {"the pixel right of a button is not", {Move(OnFirst), Move(RightOfFirst)}, "NN", {}},
        {"entering the surface onto a button", {Enter(OnFirst)}, "HN", {}},
        {"entering the surface off the buttons", {Enter(BetweenButtons)}, "NN", {}},
        {"leaving the surface takes the highlight", {Move(OnFirst), Leave()}, "NN", {}},

        // Press and release of the left button.
        {"press draws the button pressed", {Move(OnFirst), Press(OnFirst)}, "DN", {}},
        {"press and release inside click", {Move(OnFirst), Press(OnFirst), Release(OnFirst)}, "HN", {0}},
        {"release elsewhere inside the same button clicks",
         {Press(OnFirst), Move(ElsewhereOnFirst), Release(ElsewhereOnFirst)},
         "HN",
         {0}},
        {"held button is drawn normal with the pointer off it",
         {Press(OnFirst), Move(BetweenButtons)},
         "NN",
         {}},
        {"held button is drawn pressed again back on it",
         {Press(OnFirst), Move(BetweenButtons), Move(OnFirst)},
         "DN",
         {}},
        {"release outside clicks nothing",
         {Press(OnFirst), Move(BetweenButtons), Release(BetweenButtons)},
         "NN",
         {}},
        {"held button lights no other button", {Press(OnFirst), Move(OnSecond)}, "NN", {}},
        {"release on another button clicks nothing and lights that one",
         {Press(OnFirst), Move(OnSecond), Release(OnSecond)},
         "NH",
         {}},
        {"release off the window clicks nothing",
         {Press(OnFirst), Move(OffTheWindow), Release(OffTheWindow)},
         "NN",
         {}},
        {"press off the buttons, release on one: no click",
         {Move(BetweenButtons), Press(BetweenButtons), Move(OnFirst), Release(OnFirst)},
         "HN",
         {}},
        {"release without a press does nothing", {Move(OnFirst), Release(OnFirst)}, "HN", {}},

        // One jump between the text area and a button: the surface sees only its edge crossed.
        {"jump from the text area onto a button", {Move(OnSecond), Leave(), Enter(OnFirst)}, "HN", {}},
        {"jump from a button into the text area", {Move(OnFirst), Leave()}, "NN", {}},
        {"held button, jump into the text area", {Press(OnFirst), Leave()}, "NN", {}},
        {"held button, jump into the text area and back",
         {Press(OnFirst), Leave(), Enter(OnFirst)},
         "DN",
         {}},
        {"held button released in the text area clicks nothing",
         {Press(OnFirst), Leave(), Release(InTextArea)},
         "NN",
         {}},
        {"after a release in the text area, a jump back lights the button",
         {Press(OnFirst), Leave(), Release(InTextArea), Enter(OnFirst)},
         "HN",
         {}},
        {"held button, back from the text area and released on it",
         {Press(OnFirst), Leave(), Enter(OnFirst), Release(OnFirst)},
         "HN",
         {0}},

        // Double and triple clicks: each press counts, the extra report does not.
        {"double click clicks twice",
         {Move(OnFirst), Press(OnFirst), Release(OnFirst), Press(OnFirst), MultiClick(OnFirst, 2),
          Release(OnFirst)},
         "HN",
         {0, 0}},
        {"triple click clicks three times",
         {Press(OnFirst), Release(OnFirst), Press(OnFirst), MultiClick(OnFirst, 2), Release(OnFirst),
          Press(OnFirst), MultiClick(OnFirst, 3), Release(OnFirst)},
         "HN",
         {0, 0, 0}},
        {"the extra report alone presses nothing", {Move(OnFirst), MultiClick(OnFirst, 2)}, "HN", {}},

        // Other mouse buttons.
        {"right and middle clicks do nothing",
         {Move(OnFirst), Press(OnFirst, Right), Release(OnFirst, Right), Press(OnFirst, Middle),
          Release(OnFirst, Middle)},
         "HN",
         {}},
        {"right click while the left holds a button ends nothing",
         {Press(OnFirst), Press(OnFirst, Right), Release(OnFirst, Right)},
         "DN",
         {}},
        {"left release after a right click in between still clicks",
         {Press(OnFirst), Press(OnSecond, Right), Release(OnSecond, Right), Release(OnFirst)},
         "HN",
         {0}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // A new pointer for each case, so that no hold or highlight carries over from the one
        // before.
        TPointer Pointer;
        // Add numbers the buttons from 0 in the order they are added. State takes these indices
        // and Release returns them, so the expected looks and clicks rely on First being added
        // before Second.
        EXPECT_EQ(Pointer.Add(First), 0U);
        EXPECT_EQ(Pointer.Add(Second), 1U);
        std::vector<std::size_t> Clicked;
        // Nothing is compared between steps, so a look that matters midway needs a case that ends
        // there, as the ones for a held button do.
        for (const auto& Step : Case.Steps) {
            switch (Step.Kind) {
            case TStep::TKind::Press:
                Pointer.Press(Step.Button, Step.At.X, Step.At.Y, Step.Clicks);
                break;
            case TStep::TKind::Release:
                // Release reports a click by returning a button index, and an empty result means
                // no click. The condition tests whether there is a result, not its value, so a
                // click on button 0 is collected too.
                if (const auto Button = Pointer.Release(Step.Button, Step.At.X, Step.At.Y))
                    Clicked.push_back(*Button);
                break;
            case TStep::TKind::Motion:
                Pointer.Motion(Step.At.X, Step.At.Y);
                break;
            case TStep::TKind::Enter:
                Pointer.Enter(Step.At.X, Step.At.Y);
                break;
            case TStep::TKind::Leave:
                Pointer.Leave();
                break;
            }
        }
        EXPECT_EQ(Looks(Pointer), Case.Looks);
        EXPECT_EQ(Clicked, Case.Clicked);
    }
}

} // namespace
