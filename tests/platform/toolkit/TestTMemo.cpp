#include "core/Exceptions.h"
#include "support/FixedMemoryFigures.h"
#include "support/ToolkitTest.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TForm.h"
#include "toolkit/TMemo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// While set, every allocation through operator new fails, as when memory has run out. The toolkit
// allocates through malloc and is not touched.
bool AllocationsFail = false;

void* Allocate(std::size_t Size) {
    if (AllocationsFail)
        return nullptr;
    return std::malloc(Size == 0 ? 1 : Size);
}

class TFailingAllocations {
public:
    TFailingAllocations() { AllocationsFail = true; }
    TFailingAllocations(const TFailingAllocations&) = delete;
    TFailingAllocations& operator=(const TFailingAllocations&) = delete;
    ~TFailingAllocations() { AllocationsFail = false; }
};

} // namespace

// The test binary's own operator new, so that a test can make allocations fail.
void* operator new(std::size_t Size) {
    if (void* Memory = Allocate(Size))
        return Memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    return Allocate(Size);
}
void operator delete(void* Memory) noexcept {
    std::free(Memory);
}
void operator delete(void* Memory, std::size_t) noexcept {
    std::free(Memory);
}

namespace {

class TMemoTest : public testing::Test {
protected:
    void SetUp() override {
        RequireToolkit();
        Form = std::make_unique<TForm>(nullptr);
        Memo = Form->InsertComponent(std::make_unique<TMemo>(*Form));
    }

    std::string Text() const { return Memo->Text(); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> Result;
        for (std::size_t I = 0; I < Memo->Lines().Count(); ++I)
            Result.push_back(Memo->Lines()[I]);
        return Result;
    }

    std::unique_ptr<TForm> Form;
    TMemo* Memo = nullptr;
};

TEST_F(TMemoTest, AppendsEachLineFollowedByOneLineFeed) {
    struct TCase {
        const char* What;
        std::vector<std::string> Appends;
        std::string Text;
    };
    const TCase Cases[] = {
        {"nothing", {}, ""},
        {"two lines", {"a", "b"}, "a\nb\n"},
        {"one empty line", {""}, "\n"},
        {"empty lines between", {"a", "", "b"}, "a\n\nb\n"},
        {"blanks kept", {"192.0.2.10  "}, "192.0.2.10  \n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Memo->Clear();
        for (std::size_t I = 0; I < Case.Appends.size(); ++I)
            EXPECT_EQ(Memo->Lines().Add(Case.Appends[I]), I);
        EXPECT_EQ(Text(), Case.Text);
        EXPECT_EQ(Lines(), Case.Appends);
    }
}

TEST_F(TMemoTest, ClearEmptiesAndLeavesAnEmptyTextAlone) {
    Memo->Lines().Add("a");
    Memo->Clear();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Memo->Lines().Count(), 0U);

    int Changes = 0;
    g_signal_connect_swapped(Memo->Buffer(), "changed", G_CALLBACK(+[](int* Count) { ++*Count; }), &Changes);
    Memo->Clear();
    EXPECT_EQ(Changes, 0);
}

TEST_F(TMemoTest, TextTypedWithoutFinalLineEndIsAnUnfinishedLine) {
    gtk_text_buffer_set_text(Memo->Buffer(), "typed\nby hand", -1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"typed", "by hand"}));
}

TEST_F(TMemoTest, IndexOutsideTheLinesThrows) {
    Memo->Lines().Add("a");
    EXPECT_THROW((void)Memo->Lines()[1], Exception);
}

TEST_F(TMemoTest, BytesThatAreNotUtf8StayVisibleAndOneLine) {
    Memo->Lines().Add(std::string("Gr\xFC\xDF"
                                  "e\0!",
                                  7));
    Memo->Lines().Add("next");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Gr\xEF\xBF\xBD\xEF\xBF\xBD"
                                                 "e\xEF\xBF\xBD!",
                                                 "next"}));
}

TEST_F(TMemoTest, AppendedLinesReachTheToolkitBeforeControlGoesBackToIt) {
    GtkTextBuffer* Raw = gtk_text_view_get_buffer(Memo->TextView());
    Guarded([&] {
        Memo->Lines().Add("a");
        Memo->Lines().Add("b");
    });
    EXPECT_EQ(gtk_text_buffer_get_char_count(Raw), 4);
}

TEST_F(TMemoTest, ClearForgetsLinesNotYetShown) {
    Memo->Lines().Add("a");
    Memo->Clear();
    Memo->Lines().Add("b");
    EXPECT_EQ(Text(), "b\n");
}

TEST_F(TMemoTest, AddAfterAnUnfinishedLineJoinsIt) {
    gtk_text_buffer_set_text(Memo->Buffer(), "x\ntyped", -1);
    EXPECT_EQ(Memo->Lines().Add("more"), 1U);
    EXPECT_EQ(Text(), "x\ntypedmore\n");
}

TEST_F(TMemoTest, ReadingTheLinesHandsNothingOver) {
    gtk_text_buffer_set_text(Memo->Buffer(), "x\ntyped", -1);
    Memo->Lines().Add("more");
    Memo->Lines().Add("b");
    // Count and the index see the collected lines; the first finishes the unfinished line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x", "typedmore", "b"}));
    EXPECT_EQ(Text(), "x\ntypedmore\nb\n");
    EXPECT_THROW((void)Memo->Lines()[3], Exception);
    EXPECT_EQ(gtk_text_buffer_get_char_count(Memo->Buffer()), 7) << "a reader handed the lines over";

    Memo->Lines().Flush();
    EXPECT_EQ(gtk_text_buffer_get_char_count(Memo->Buffer()), 14);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x", "typedmore", "b"}));
}

TEST_F(TMemoTest, AddThatFailsLeavesExactlyTheLinesBefore) {
    // Each length puts the end of the line at another place of the collected text's room, the
    // one where the line fits and its line end does not among them. Memory is plenty otherwise.
    const TFixedMemoryFigures Plenty(1024 * 1024 * 1024);
    for (std::size_t Length = 0; Length <= 64; ++Length) {
        SCOPED_TRACE(Length);
        Memo->Clear();
        Memo->Lines().Add("x");
        const std::string Line(Length, 'a');
        bool Failed = false;
        try {
            const TFailingAllocations Failing;
            Memo->Lines().Add(Line);
        } catch (const std::bad_alloc&) {
            Failed = true;
        }
        Memo->Lines().Add("next");
        EXPECT_EQ(Text(), Failed ? "x\nnext\n" : "x\n" + Line + "\nnext\n");
        // Handed over, the collected text starts the next length in fresh, smallest room; a
        // clear alone would keep the room this length grew, and no later line would need more.
        Memo->Lines().Flush();
    }
}

TEST_F(TMemoTest, LinesTheToolkitCannotTakeAreRefusedAsMemoryRunningOut) {
    const TFixedMemoryFigures Fixed(100 * 1024);
    const std::string Line(100, 'a');
    std::size_t Taken = 0;
    EXPECT_THROW(
        {
            while (Taken < 100000) {
                Memo->Lines().Add(Line);
                ++Taken;
            }
        },
        std::bad_alloc);
    // 100 KiB hold a few hundred such lines, text, buffer and layout.
    EXPECT_GT(Taken, 100U);
    EXPECT_LT(Taken, 1000U);
    EXPECT_THROW(Memo->Lines().Add(Line), std::bad_alloc) << "a refused line changes nothing";
    ASSERT_EQ(Memo->Lines().Count(), Taken);
    EXPECT_EQ(Lines(), std::vector<std::string>(Taken, Line));
}

TEST_F(TMemoTest, FiguresAreTakenAnewBeforeALineIsRefused) {
    TFixedMemoryFigures Fixed(100 * 1024);
    const std::string Line(100, 'a');
    std::size_t Taken = 0;
    try {
        for (; Taken < 100000; ++Taken)
            Memo->Lines().Add(Line);
    } catch (const std::bad_alloc&) {
    }
    // Memory has come free since: the next line goes in.
    Fixed.Figures.Data += 1024 * 1024;
    EXPECT_NO_THROW(Memo->Lines().Add(Line));
    EXPECT_EQ(Memo->Lines().Count(), Taken + 1);
}

TEST_F(TMemoTest, LinesAlreadyInTheBufferCount) {
    std::string Typed;
    for (int I = 0; I < 100000; ++I)
        Typed += "typed\n";
    gtk_text_buffer_set_text(Memo->Buffer(), Typed.data(), static_cast<gint>(Typed.size()));
    const TFixedMemoryFigures Fixed(100 * 1024);
    EXPECT_THROW(Memo->Lines().Add("a"), std::bad_alloc)
        << "the view may still have to lay out what is there";
    Memo->Clear();
    EXPECT_NO_THROW(Memo->Lines().Add("a"));
}

TEST_F(TMemoTest, FiguresAreTakenOnceABatchAndAsTheBatchGrows) {
    const TFixedMemoryFigures Fixed(1024 * 1024 * 1024);
    Guarded([&] {
        for (int I = 0; I < 200000; ++I)
            Memo->Lines().Add(
                "          inet Adresse:192.168.178.34  Bcast:192.168.178.255  Maske:255.255.255.0");
    });
    EXPECT_EQ(Memo->Lines().Count(), 200000U);
    // Once at the start and each time the need has doubled past a first step: some 50 MB here.
    EXPECT_GE(Fixed.Taken, 1);
    EXPECT_LE(Fixed.Taken, 10);
    const int Before = Fixed.Taken;
    Memo->Lines().Add("one more");
    EXPECT_EQ(Fixed.Taken, Before + 1) << "a new batch takes them anew";
}

TEST_F(TMemoTest, OrdinaryListingIsNotRefused) {
    // The machine's own figures.
    Guarded([&] {
        for (int I = 0; I < 100000; ++I)
            Memo->Lines().Add("eth0      Link encap:Ethernet  Hardware Adresse b8:27:eb:12:34:56");
    });
    EXPECT_EQ(Memo->Lines().Count(), 100000U);
}

TEST_F(TMemoTest, CursorEndsAfterTheLastLine) {
    Memo->Lines().Add("a");
    Memo->Lines().Add("b");
    Memo->Lines().Flush();
    GtkTextIter Cursor;
    gtk_text_buffer_get_iter_at_mark(Memo->Buffer(), &Cursor, gtk_text_buffer_get_insert(Memo->Buffer()));
    EXPECT_TRUE(gtk_text_iter_is_end(&Cursor));
    HandlePendingEvents(); // the deferred scroll runs without a shown window too
}

} // namespace
