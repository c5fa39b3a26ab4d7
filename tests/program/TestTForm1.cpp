#include "main.h"
#include "support/FakeSbin.h"
#include "support/LayoutBounds.h"
#include "support/StringListEntries.h"
#include "support/TFakeSystemCalls.h"
#include "support/ToolkitTest.h"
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

} // namespace
