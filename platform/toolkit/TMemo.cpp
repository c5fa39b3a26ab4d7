#include "toolkit/TMemo.h"

#include "core/Exceptions.h"
#include "toolkit/ExceptionGuard.h"

#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <utility>

namespace {

struct TScrollPolicy {
    const char* Name;
    TScrollStyle Style;
    GtkPolicyType Horizontal;
    GtkPolicyType Vertical;
};

constexpr std::array ScrollPolicies = {
    TScrollPolicy{"ssNone", TScrollStyle::ssNone, GTK_POLICY_NEVER, GTK_POLICY_NEVER},
    TScrollPolicy{"ssHorizontal", TScrollStyle::ssHorizontal, GTK_POLICY_ALWAYS, GTK_POLICY_NEVER},
    TScrollPolicy{"ssVertical", TScrollStyle::ssVertical, GTK_POLICY_NEVER, GTK_POLICY_ALWAYS},
    TScrollPolicy{"ssBoth", TScrollStyle::ssBoth, GTK_POLICY_ALWAYS, GTK_POLICY_ALWAYS},
    TScrollPolicy{"ssAutoHorizontal", TScrollStyle::ssAutoHorizontal, GTK_POLICY_AUTOMATIC, GTK_POLICY_NEVER},
    TScrollPolicy{"ssAutoVertical", TScrollStyle::ssAutoVertical, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC},
    TScrollPolicy{"ssAutoBoth", TScrollStyle::ssAutoBoth, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC},
};

} // namespace

// Toolkit entries, each a trampoline into the member of the same purpose.
struct TMemo::TToolkitEntries {
    static gboolean ScrollToCursorNow(gpointer Self);
};

TMemo::TMemo(TControlSurface& Parent)
    : TControl(Parent), Frame_(gtk_scrolled_window_new(nullptr, nullptr)), TextView_(gtk_text_view_new()),
      Lines_(GTK_TEXT_VIEW(TextView_), [this] { ScrollToCursorLater(); }) {
    // We hold our own reference, so the widgets outlive neither us nor the form's teardown order.
    g_object_ref_sink(Frame_);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Frame_), GTK_SHADOW_IN);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(TextView_), GTK_WRAP_WORD);
    gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(TextView_), FALSE);
    gtk_container_add(GTK_CONTAINER(Frame_), TextView_);
    SetScrollBars(TScrollStyle::ssNone);
    Parent.PlaceWidget(Frame_, *this);
}

TMemo::~TMemo() {
    if (ScrollSource_ != 0)
        g_source_remove(ScrollSource_);
    gtk_widget_destroy(Frame_);
    g_object_unref(Frame_);
}

GtkTextBuffer* TMemo::Buffer() const {
    return gtk_text_view_get_buffer(TextView());
}

GtkTextView* TMemo::TextView() const {
    return GTK_TEXT_VIEW(TextView_);
}

std::string TMemo::Text() const {
    GtkTextIter Start;
    GtkTextIter End;
    gtk_text_buffer_get_bounds(Buffer(), &Start, &End);
    const std::unique_ptr<gchar, decltype(&g_free)> InBuffer(
        gtk_text_buffer_get_text(Buffer(), &Start, &End, TRUE), &g_free);
    // The collected lines are handed over by appending them to the buffer's end.
    return InBuffer.get() + Lines_.Collected();
}

void TMemo::Clear() {
    Lines_.DiscardPending();
    GtkTextBuffer* Text = gtk_text_view_get_buffer(TextView());
    if (gtk_text_buffer_get_char_count(Text) == 0)
        return;
    gtk_text_buffer_set_text(Text, "", 0);
}

void TMemo::SetScrollBars(TScrollStyle Style) {
    for (const auto& Policy : ScrollPolicies)
        if (Policy.Style == Style)
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Frame_), Policy.Horizontal, Policy.Vertical);
}

void TMemo::SetFocus() {
    gtk_widget_grab_focus(TextView_);
}

void TMemo::SetProperty(const TLayoutProperty& Property) {
    if (Property.Name == "ScrollBars") {
        const std::string& Name = IdentProperty(*this, Property);
        for (const auto& Policy : ScrollPolicies) {
            if (Name == Policy.Name) {
                SetScrollBars(Policy.Style);
                return;
            }
        }
        throw EReadError("Unknown value " + Name + " of property ScrollBars of " + this->Name);
    }
    if (Property.Name == "TabOrder")
        TabOrder_ = IntegerProperty(*this, Property);
    else
        TControl::SetProperty(Property);
}

void TMemo::BoundsChanged() {
    Parent().MoveWidget(Frame_, *this);
}

void TMemo::ScrollToCursorLater() {
    if (ScrollSource_ == 0)
        ScrollSource_ = g_idle_add(&TToolkitEntries::ScrollToCursorNow, this);
}

gboolean TMemo::TToolkitEntries::ScrollToCursorNow(gpointer Self) {
    auto& Memo = *static_cast<TMemo*>(Self);
    Memo.ScrollSource_ = 0;
    Guarded([&] {
        gtk_text_view_scroll_to_mark(Memo.TextView(), gtk_text_buffer_get_insert(Memo.Buffer()), 0.0, TRUE,
                                     0.0, 1.0);
    });
    return FALSE;
}
