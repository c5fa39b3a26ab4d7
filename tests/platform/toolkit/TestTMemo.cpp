#include "core/Exceptions.h"
#include "support/ToolkitTest.h"
#include "toolkit/ExceptionGuard.h"
#include "toolkit/TForm.h"
#include "toolkit/TMemo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
