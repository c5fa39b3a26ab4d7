#include "main.h"
#include "support/AddressSpaceLimit.h"
#include "support/FakeSbin.h"
#include "support/FixedMemoryFigures.h"
#include "support/LayoutBounds.h"
#include "support/StringListEntries.h"
#include "support/TFakeSystemCalls.h"
#include "support/ToolkitTest.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TApplication.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Realistic German output of the network configuration command on a machine with two interfaces.
const std::string TwoInterfaces =
    "eth0      Link encap:Ethernet  Hardware Adresse b8:27:eb:12:34:56  \n"
    "          inet Adresse:192.168.178.34  Bcast:192.168.178.255  Maske:255.255.255.0\n"
    "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metrik:1\n"
    "\n"
    "lo        Link encap:Lokale Schleife  \n"
    "          inet Adresse:127.0.0.1  Maske:255.0.0.0\n"
    "          UP LOOPBACK RUNNING  MTU:65536  Metrik:1\n";

// A script body that prints Text exactly, line ends and all.
std::string PrintExactly(const std::string& Text) {
    std::string Quoted;
    for (const char C : Text) {
        if (C == '\'')
            Quoted += "'\\''";
        else
            Quoted += C;
    }
    return "printf '%s' '" + Quoted + "'";
}

// One output of the command and the text area's text after a button's click.
struct TShownCase {
    const char* What;
    std::string Output;
    std::string Memo;
};

class TForm1Test : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The namespace must be entered before the toolkit starts any thread.
        FakeSbinError = EnterFakeSbin();
    }
    static void TearDownTestSuite() { LeaveFakeSbin(); }

    void SetUp() override {
        if (!FakeSbinError.empty())
            GTEST_SKIP() << "needs root for a private /sbin: " << FakeSbinError;
        RequireToolkit();
        RequireDerivedFormResource = true;
        Application = &App;
        App.CreateForm(Form);
    }
    void TearDown() override {
        App.DestroyComponents();
        Application = nullptr;
    }

    std::string MemoText() const { return Form->Memo1->Text(); }

    // Each output, clicked through Click from Sender, shows its text and leaves the first caption alone.
    void ExpectEachShown(void (TForm1::*Click)(TObject*), TObject* Sender,
                         std::span<const TShownCase> Cases) {
        for (const TShownCase& Case : Cases) {
            SCOPED_TRACE(Case.What);
            WriteFakeIfconfig(PrintExactly(Case.Output));
            (Form->*Click)(Sender);
            EXPECT_EQ(MemoText(), Case.Memo);
            EXPECT_EQ(Form->SpeedButton1->Caption(), "Meine IP");
        }
    }

    static inline std::string FakeSbinError;
    TApplication App;
    TForm1* Form = nullptr;
};

TEST_F(TForm1Test, WindowComesFromItsLayout) {
    EXPECT_EQ(Form->Caption(), "Form1");
    EXPECT_EQ(App.MainForm(), Form);
    EXPECT_EQ(Form->SpeedButton1->Caption(), "Meine IP");
    EXPECT_EQ(Form->SpeedButton2->Caption(), "Komplette \"ifconfig\" ausgeben");
    EXPECT_EQ(Form->SpeedButton3->Caption(), "Beenden");
    const std::pair<const char*, const TControl*> Controls[] = {{"SpeedButton1", Form->SpeedButton1},
                                                                {"SpeedButton2", Form->SpeedButton2},
                                                                {"SpeedButton3", Form->SpeedButton3},
                                                                {"Memo1", Form->Memo1}};
    for (const auto& [Name, Control] : Controls)
        EXPECT_EQ((TLayoutBounds{Control->Left(), Control->Top(), Control->Width(), Control->Height()}),
                  MainLayoutBounds(Name))
            << Name;
    EXPECT_EQ(MemoText(), "");
}

TEST_F(TForm1Test, AddressButtonShowsTheAddressesOfTheOutput) {
    const TShownCase Cases[] = {
        {"two interfaces, in output order", TwoInterfaces, "192.168.178.34  127.0.0.1  \n"},
        {"one address", "          inet Adresse:192.0.2.10  Bcast:192.0.2.255\n", "192.0.2.10  \n"},
        {"CR LF line ends", "a\r\n  inet Adresse:192.0.2.10  Maske:255.0.0.0\r\n", "192.0.2.10  \n"},
        {"current English wording", "        inet 192.0.2.2  netmask 255.255.255.0\n", "\n"},
        {"empty output", "", "\n"},
    };
    ExpectEachShown(&TForm1::SpeedButton1Click, Form->SpeedButton1, Cases);
}

TEST_F(TForm1Test, ListingButtonShowsEveryOutputLine) {
    const TShownCase Cases[] = {
        {"German output unchanged", TwoInterfaces, TwoInterfaces},
        {"CR LF and CR end lines", "a\r\nb\rc\r\n", "a\nb\nc\n"},
        {"last line without line end", "a\nb", "a\nb\n"},
        {"empty lines kept", "a\n\n\nb\n", "a\n\n\nb\n"},
        {"empty output", "", ""},
    };
    ExpectEachShown(&TForm1::SpeedButton2Click, Form->SpeedButton2, Cases);
}

TEST_F(TForm1Test, ErrorOutputAndExitStatusDoNotMatter) {
    WriteFakeIfconfig("echo 'inet Adresse:192.0.2.7  x'\necho 'inet Adresse:198.51.100.1  x' >&2\nexit 3");
    Form->SpeedButton2Click(Form->SpeedButton2);
    EXPECT_EQ(MemoText(), "inet Adresse:192.0.2.7  x\n");
    Form->SpeedButton1Click(Form->SpeedButton1);
    EXPECT_EQ(MemoText(), "192.0.2.7  \n");
    EXPECT_EQ(Form->SpeedButton1->Caption(), "Meine IP");
}

TEST_F(TForm1Test, FileThatCannotBeExecutedGivesAnEmptyOutputWithoutFailure) {
    WriteFakeIfconfig(PrintExactly(TwoInterfaces), 0644);
    Form->SpeedButton1Click(Form->SpeedButton1);
    EXPECT_EQ(MemoText(), "\n");
    Form->SpeedButton2Click(Form->SpeedButton2);
    EXPECT_EQ(MemoText(), "");
    EXPECT_EQ(Form->SpeedButton1->Caption(), "Meine IP");
}

TEST_F(TForm1Test, FailedRunShowsFehlerForGood) {
    struct TCase {
        const char* What;
        void (*Break)();
    };
    const TCase Cases[] = {
        {"no file", [] { std::filesystem::remove_all("/sbin/ifconfig"); }},
        {"a directory",
         [] {
             std::filesystem::remove_all("/sbin/ifconfig");
             std::filesystem::create_directory("/sbin/ifconfig");
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Form->SpeedButton1->SetCaption("Meine IP");
        Case.Break();
        Form->Memo1->Lines().Add("old");
        Form->SpeedButton1Click(Form->SpeedButton1);
        EXPECT_EQ(MemoText(), "\n");
        EXPECT_EQ(Form->SpeedButton1->Caption(), "Fehler");

        Form->Memo1->Lines().Add("old");
        Form->SpeedButton2Click(Form->SpeedButton2);
        EXPECT_EQ(MemoText(), "");

        // A later good run does not take the mark back.
        WriteFakeIfconfig(PrintExactly(TwoInterfaces));
        Form->SpeedButton1Click(Form->SpeedButton1);
        EXPECT_EQ(MemoText(), "192.168.178.34  127.0.0.1  \n");
        Form->SpeedButton2Click(Form->SpeedButton2);
        EXPECT_EQ(MemoText(), TwoInterfaces);
        EXPECT_EQ(Form->SpeedButton1->Caption(), "Fehler");
    }
}

TEST_F(TForm1Test, LargeOutputIsListedCompletely) {
    WriteFakeIfconfig("i=0; while [ $i -lt 20000 ]; do echo \"Zeile $i\"; i=$((i+1)); done");
    Form->SpeedButton2Click(Form->SpeedButton2);
    EXPECT_EQ(Form->Memo1->Lines().Count(), 20000U);
    EXPECT_EQ(Form->Memo1->Lines()[19999], "Zeile 19999");
}

// The run meets each failure through a stand-in for the system calls. Where the launcher fails or
// memory runs out the first button shows "Fehler" and the list keeps what was split before
// (nothing, when it ran out while reading); a read error just ends the output.
TEST_F(TForm1Test, EachFailureOfTheRun) {
    using enum TFaults::TCall;
    std::vector<std::string> All;
    std::istringstream Output(TwoInterfaces);
    for (std::string Line; std::getline(Output, Line);)
        All.push_back(Line);
    const std::vector<std::string> First = {All.front()};
    // The whole output has been read once so many bytes have come.
    const std::size_t Whole = TwoInterfaces.size();
    const struct {
        const char* What;
        TFaults Faults;
        const char* Caption;
        std::vector<std::string> Expected;
    } Cases[] = {
        {"reads interrupted", {.InterruptedReads = 2}, "Meine IP", All},
        {"a read error after the first line", {.ReadErrorAfter = All.front().size() + 1}, "Meine IP", First},
        {"waits interrupted", {.InterruptedWaits = 2}, "Meine IP", All},
        {"no pipe", {.Failing = Pipe2, .Error = EMFILE}, "Fehler", {}},
        {"no null device", {.Failing = Open, .Error = ENOENT}, "Fehler", {}},
        {"no child", {.Failing = Spawn, .Error = EAGAIN}, "Fehler", {}},
        {"no memory while reading", {.NoMemoryAfter = 0}, "Fehler", {}},
        {"no memory while splitting", {.NoMemoryAfter = Whole, .AllocationsThen = 1}, "Fehler", First},
    };
    WriteFakeIfconfig(PrintExactly(TwoInterfaces));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Form->SpeedButton1->SetCaption("Meine IP");
        TStringList SL;
        {
            const TFakeSystemCalls Calls(Case.Faults);
            Form->GetIfconfigOutput(SL);
        }
        EXPECT_EQ(Form->SpeedButton1->Caption(), Case.Caption);
        EXPECT_EQ(Entries(SL), Case.Expected);
    }
}

TEST_F(TForm1Test, ListingTheToolkitCannotTakeKeepsTheLinesBeforeAndShowsFehler) {
    WriteFakeIfconfig("i=0; while [ $i -lt 10000 ]; do echo \"Zeile $i\"; i=$((i+1)); done");
    const TFixedMemoryFigures Fixed(100 * 1024);
    Form->SpeedButton2Click(Form->SpeedButton2);
    const std::size_t Count = Form->Memo1->Lines().Count();
    ASSERT_GT(Count, 0U);
    EXPECT_LT(Count, 10000U);
    // The lines before the one refused, in order, and none after it.
    EXPECT_EQ(Form->Memo1->Lines()[0], "Zeile 0");
    EXPECT_EQ(Form->Memo1->Lines()[Count - 1], "Zeile " + std::to_string(Count - 1));
    EXPECT_EQ(Form->SpeedButton1->Caption(), "Fehler");
}

TEST_F(TForm1Test, ListingLargerThanTheMemoryLeftShowsFehlerAndTheProgramGoesOn) {
    if (const std::string Why = TAddressSpaceLimit::Unavailable(); !Why.empty())
        GTEST_SKIP() << Why;
    // Millions of short lines: read and split they fit into the room left, in the text view they
    // would not, and the toolkit would end the process on the failed allocation. The room leaves
    // space for some ten to a hundred thousand lines in the view, whose layout is slow, under
    // qemu-arm most of all; ten million lines on x86-64 as first seen, fewer on 32-bit ARM, where
    // each costs less and the emulator makes everything slower.
    const bool Wide = sizeof(void*) >= 8;
    WriteFakeIfconfig(Wide ? "yes x | head -n 10000000" : "yes x | head -n 2000000");
    const std::size_t Room = (Wide ? 200 : 36) * std::size_t{1024 * 1024};
    bool Escaped = false;
    std::size_t Count = 0;
    {
        const TAddressSpaceLimit Limit(Room);
        Guarded([&] {
            try {
                Form->SpeedButton2Click(Form->SpeedButton2);
            } catch (...) {
                Escaped = true;
            }
        });
        // The text view lays out the lines when the event loop runs again.
        HandlePendingEvents();
        Count = Form->Memo1->Lines().Count();
    }
    EXPECT_FALSE(Escaped);
    EXPECT_EQ(Form->SpeedButton1->Caption(), "Fehler");
    ASSERT_GT(Count, 0U) << "the room is too small for the output alone: no line was listed";
    EXPECT_LT(Count, Wide ? 10000000U : 2000000U);
    EXPECT_EQ(Form->Memo1->Lines()[Count - 1], "x");
}

} // namespace
