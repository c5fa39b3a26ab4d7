#pragma once

#include "toolkit/TControl.h"
#include "toolkit/TMemoLines.h"

#include <gtk/gtk.h>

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
    explicit TMemo(TForm& Parent);
    ~TMemo() override;

    [[nodiscard]] std::string ClassName() const override { return "TMemo"; }

    // Empties the text; an empty text stays untouched.
    void Clear();
    [[nodiscard]] TMemoLines& Lines() { return Lines_; }
    [[nodiscard]] int TabOrder() const { return TabOrder_; }
    void SetScrollBars(TScrollStyle Style);
    void SetFocus();

    void SetProperty(const TLayoutProperty& Property) override;

    // The toolkit's buffer, with every appended line in it.
    [[nodiscard]] GtkTextBuffer* Buffer();
    [[nodiscard]] GtkTextView* TextView() const { return GTK_TEXT_VIEW(TextView_); }
    // Brings the cursor into view, left edge at the line start, once the handler has returned;
    // many appends in one handler cost one scroll.
    void ScrollToCursorLater();

protected:
    void BoundsChanged() override;

private:
    static gboolean ScrollToCursorNow(gpointer Self);

    GtkWidget* Frame_;
    GtkWidget* TextView_;
    TMemoLines Lines_{*this};
    int TabOrder_ = -1;
    guint ScrollSource_ = 0;
};
