#pragma once

#include "toolkit/GtkTypes.h"
#include "toolkit/TControl.h"
#include "toolkit/TMemoLines.h"

#include <string>

enum class TScrollStyle {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
    ssAutoHorizontal,
    ssAutoVertical,
    ssAutoBoth
};

// A framed, editable, word-wrapping text area. Tab moves the focus instead of inserting a tab.
class TMemo final : public TControl {
public:
    explicit TMemo(TControlSurface& Parent);
    ~TMemo() override;

    [[nodiscard]] std::string ClassName() const override { return "TMemo"; }

    // Empties the text; an empty text stays untouched.
    void Clear();
    [[nodiscard]] TMemoLines& Lines() { return Lines_; }
    [[nodiscard]] const TMemoLines& Lines() const { return Lines_; }
    // The whole text, lines appended by the running handler included.
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] int TabOrder() const { return TabOrder_; }
    void SetScrollBars(TScrollStyle Style);
    void SetFocus();

    void SetProperty(const TLayoutProperty& Property) override;

    // The toolkit's buffer as it stands: lines appended by the running handler reach it at the
    // end of the dispatch, or at once through Lines().Flush().
    [[nodiscard]] GtkTextBuffer* Buffer() const;
    [[nodiscard]] GtkTextView* TextView() const;
    // Brings the cursor into view, left edge at the line start, once the handler has returned;
    // many appends in one handler cost one scroll.
    void ScrollToCursorLater();

protected:
    void BoundsChanged() override;

private:
    struct TToolkitEntries;

    GtkWidget* Frame_;
    GtkWidget* TextView_;
    TMemoLines Lines_;
    int TabOrder_ = -1;
    // The idle source of a pending scroll, 0 for none.
    unsigned ScrollSource_ = 0;
};
