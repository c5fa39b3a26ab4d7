/*
 * Reads text layouts into a small form class and checks the components, fields and handlers that
 * result, the errors for broken layouts, and how an application creates and closes its forms. The
 * layout goes through ParseLayoutText either straight to TLayoutBinder or, written as a stream,
 * into a resource that CreateForm finds by class name. Resources, RequireDerivedFormResource and
 * Application are global, so tests that change them must leave them reset.
 */
#include "LayoutText.h"
#include "core/Exceptions.h"
#include "core/Resources.h"
#include "support/ToolkitTest.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"
#include "toolkit/TLayoutBinder.h"
#include "toolkit/TMemo.h"
#include "toolkit/TSpeedButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TTestForm : public TForm {
public:
    using TForm::TForm;

    [[nodiscard]] std::string ClassName() const override { return "TTestForm"; }

    // Null until the binder stores the component of the same name here.
    TMemo* Memo1 = nullptr;
    TSpeedButton* Button1 = nullptr;
    int Clicks = 0;
    TObject* LastSender = nullptr;

    void Button1Click(TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }

protected:
    [[nodiscard]] TBindings Bindings() const override {
        // The names are matched against the layout's component and handler names, and the member
        // types decide what a field can hold. Being static, the tables stay valid after the call
        // returns.
        static const TFieldBinding Fields[] = {
            Field("Memo1", &TTestForm::Memo1),
            Field("Button1", &TTestForm::Button1),
        };
        static const THandlerBinding Handlers[] = {
            Handler("Button1Click", &TTestForm::Button1Click),
        };
        return {Fields, Handlers};
    }
};

// Tests rely on these figures, and LayoutWith on its search texts: it replaces the first match, so
// a text such as "Left = 8" must occur once.
const char* const GoodLayout = R"(
Form1: TTestForm {
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  Caption = "Test"
  Button1: TSpeedButton {
    Left = 8
    Top = 8
    Width = 100
    Height = 40
    Caption = "Press"
    OnClick = Button1Click
  }
  Memo1: TMemo {
    Left = 0
    Top = 50
    Width = 300
    Height = 150
    ScrollBars = ssAutoBoth
    TabOrder = 0
  }
}
)";

// GoodLayout with one piece replaced.
std::string LayoutWith(const std::string& Find, const std::string& Replace) {
    std::string Text = GoodLayout;
    const auto At = Text.find(Find);
    // If the piece is missing, replace throws std::out_of_range, so a case cannot pass by testing
    // the unchanged layout.
    EXPECT_NE(At, std::string::npos) << Find;
    return Text.replace(At, Find.size(), Replace);
}

class TFormTest : public testing::Test {
protected:
    void SetUp() override { RequireToolkit(); }
    void TearDown() override {
        UnregisterResources();
        RequireDerivedFormResource = false;
    }
};

TEST_F(TFormTest, LayoutCreatesComponentsFillsFieldsAndConnectsHandlers) {
    TTestForm Form(nullptr);
    TLayoutBinder(Form).Read(ParseLayoutText(GoodLayout));

    EXPECT_EQ(Form.Name, "Form1");
    EXPECT_EQ(Form.Caption(), "Test");
    EXPECT_STREQ(gtk_window_get_title(Form.Window()), "Test");
    ASSERT_NE(Form.Memo1, nullptr);
    ASSERT_NE(Form.Button1, nullptr);
    EXPECT_EQ(Form.Button1->Caption(), "Press");
    EXPECT_EQ(Form.Button1->Left(), 8);
    EXPECT_EQ(Form.Button1->Width(), 100);
    EXPECT_EQ(Form.Memo1->Top(), 50);
    EXPECT_EQ(Form.ComponentCount(), 2U);

    Form.Button1->Click();
    EXPECT_EQ(Form.Clicks, 1);
    // The sender is the component clicked, not the form that has the handler.
    EXPECT_EQ(Form.LastSender, Form.Button1);
}

TEST_F(TFormTest, LayoutErrorsNameWhatIsWrong) {
    struct TCase {
        std::string Layout;
        const char* Message;
    };
    // One change per case. Some would break several rules, so the message also fixes the order of
    // checks: with Button1 as a TMemo, its OnClick would be unknown too, yet the field is what
    // gets reported. Likewise, Memo2 is reported rather than the Memo1 now missing.
    const TCase Cases[] = {
        {LayoutWith("Form1: TTestForm", "Form1: TOtherForm"),
         "The layout describes a TOtherForm, not a TTestForm"},
        {LayoutWith("Button1: TSpeedButton", "Button1: TCheckBox"),
         "Unknown class TCheckBox of component Button1"},
        {LayoutWith("Caption = \"Press\"", "Colour = 3"),
         "Unknown property Colour of Button1 (TSpeedButton)"},
        {LayoutWith("Caption = \"Test\"", "Colour = 3"), "Unknown property Colour of Form1 (TTestForm)"},
        {LayoutWith("Left = 8", "Left = \"8\""), "Property Left of Button1 takes an integer"},
        {LayoutWith("Caption = \"Press\"", "Caption = Press"), "Property Caption of Button1 takes a string"},
        {LayoutWith("OnClick = Button1Click", "OnClick = Button2Click"),
         "TTestForm has no handler Button2Click"},
        {LayoutWith("OnClick = Button1Click", "OnClick = \"Button1Click\""),
         "Property OnClick of Button1 takes a name"},
        {LayoutWith("TabOrder = 0", "OnClick = Button1Click"), "Unknown property OnClick of Memo1 (TMemo)"},
        {LayoutWith("Memo1: TMemo", "Memo2: TMemo"), "TTestForm has no field for component Memo2"},
        {LayoutWith("Button1: TSpeedButton", "Button1: TMemo"),
         "Field Button1 of TTestForm cannot hold a TMemo"},
        {LayoutWith("ScrollBars = ssAutoBoth", "ScrollBars = ssSideways"), "Unknown value ssSideways"},
        {LayoutWith("Width = 100", "Width = -1"), "Property Width of Button1 must not be negative"},
        {LayoutWith("TabOrder = 0", "TabOrder = 0\n Inner: TMemo { }"),
         "Component Memo1 (TMemo) cannot hold"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        // A new form for each case, as a read that fails midway may leave components behind.
        TTestForm Form(nullptr);
        try {
            TLayoutBinder(Form).Read(ParseLayoutText(Case.Layout));
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& Failure) {
            // A part of the text is enough, so a case may give just the beginning, as the last one
            // does.
            EXPECT_NE(std::string(Failure.what()).find(Case.Message), std::string::npos) << Failure.what();
        }
    }
}

TEST_F(TFormTest, EveryFieldMustBeInTheLayout) {
    // Memo1 is left out, so its field would stay null.
    const std::string Layout = R"(Form1: TTestForm { Button1: TSpeedButton { } })";
    TTestForm Form(nullptr);
    EXPECT_THROW(TLayoutBinder(Form).Read(ParseLayoutText(Layout)), EReadError);
}

TEST_F(TFormTest, CreateFormReadsTheResourceNamedAfterTheClass) {
    const auto Stream = WriteLayoutStream(ParseLayoutText(GoodLayout));
    RegisterResource(RT_RCDATA, "TTESTFORM", Stream);
    // Without this, a resource not found would give an empty form instead of an exception.
    RequireDerivedFormResource = true;
    TApplication App;
    Application = &App;
    TTestForm* Reference = nullptr;
    App.CreateForm(Reference);
    ASSERT_NE(Reference, nullptr);
    EXPECT_EQ(App.MainForm(), Reference);
    EXPECT_EQ(Reference->Button1->Caption(), "Press");
    EXPECT_EQ(App.ComponentCount(), 1U);

    // Closing the main form ends the application instead of destroying the window.
    EXPECT_FALSE(App.Terminated());
    Reference->Close();
    EXPECT_TRUE(App.Terminated());
    // App ends with this test, and the global pointer must not outlast it.
    Application = nullptr;
}

TEST_F(TFormTest, ClosingAFormThatIsNotTheMainFormHidesIt) {
    const auto Stream = WriteLayoutStream(ParseLayoutText(GoodLayout));
    RegisterResource(RT_RCDATA, "TTESTFORM", Stream);
    TApplication App;
    TTestForm* Main = nullptr;
    TTestForm* Other = nullptr;
    // The first form created becomes the main form; the second does not replace it.
    App.CreateForm(Main);
    App.CreateForm(Other);
    ASSERT_EQ(App.MainForm(), Main);
    Other->Show();
    Other->Close();
    // The window is hidden but still exists, or it could not be asked here.
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(Other->Window())));
    EXPECT_FALSE(App.Terminated());

    // A form that no application owns has no main form to be.
    TTestForm Unowned(nullptr);
    Unowned.Show();
    Unowned.Close();
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(Unowned.Window())));
}

TEST_F(TFormTest, MissingLayoutResourceFailsWhenRequired) {
    RequireDerivedFormResource = true;
    TApplication App;
    TTestForm* Reference = nullptr;
    try {
        App.CreateForm(Reference);
        ADD_FAILURE() << "no exception";
    } catch (const EResNotFound& Failure) {
        EXPECT_STREQ(Failure.what(), "Form resource TTestForm not found. For resourceless forms CreateNew "
                                     "constructor must be used. See the global variable "
                                     "RequireDerivedFormResource.");
    }
    // A failed creation leaves no trace: the caller's pointer stays null, and the application
    // neither owns the form nor takes it as its main form.
    EXPECT_EQ(Reference, nullptr);
    EXPECT_EQ(App.ComponentCount(), 0U);
    EXPECT_EQ(App.MainForm(), nullptr);
}

TEST_F(TFormTest, MissingLayoutResourceGivesAnEmptyFormWhenNotRequired) {
    TApplication App;
    TTestForm* Reference = nullptr;
    App.CreateForm(Reference);
    ASSERT_NE(Reference, nullptr);
    // Fields without components are no error here, as no layout is read.
    EXPECT_EQ(Reference->ComponentCount(), 0U);
}

TEST_F(TFormTest, SameCaptionChangesNothing) {
    TTestForm Form(nullptr);
    TLayoutBinder(Form).Read(ParseLayoutText(GoodLayout));
    // Showing the window marks it for drawing. That has to be worked off first, or the area read
    // below would come from the first drawing and not from the caption.
    Form.Show();
    HandlePendingEvents();
    gdk_window_process_all_updates();
    Form.Button1->SetCaption("Press");
    // The button's drawing is looked for in the layout's inner window, whose coordinates are those
    // of the controls.
    GdkWindow* Surface = gtk_layout_get_bin_window(GTK_LAYOUT(gtk_bin_get_child(GTK_BIN(Form.Window()))));
    ASSERT_NE(Surface, nullptr);
    // The call hands the region to the caller, who must destroy it, and clears it in the window.
    // The second call below therefore sees only what the new caption caused.
    GdkRegion* Damage = gdk_window_get_update_area(Surface);
    EXPECT_EQ(Damage, nullptr) << "an unchanged caption must not redraw";
    if (Damage != nullptr)
        gdk_region_destroy(Damage);

    Form.Button1->SetCaption("Fehler");
    Damage = gdk_window_get_update_area(Surface);
    ASSERT_NE(Damage, nullptr);
    GdkRectangle Box;
    // The bounds are Button1's from GoodLayout: the whole button is redrawn and nothing around it.
    gdk_region_get_clipbox(Damage, &Box);
    EXPECT_EQ(Box.x, 8);
    EXPECT_EQ(Box.y, 8);
    EXPECT_EQ(Box.width, 100);
    EXPECT_EQ(Box.height, 40);
    gdk_region_destroy(Damage);
}

} // namespace
