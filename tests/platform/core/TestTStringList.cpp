#include "core/Exceptions.h"
#include "core/TStringList.h"
#include "core/TStringStream.h"
#include "support/StringListEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

using TLines = std::vector<std::string>;

// Hands out its bytes one at a time, so every line end, and each half of a CR LF, arrives in a
// read of its own.
class TTrickleStream final : public TStream {
public:
    explicit TTrickleStream(std::string Data) : Data_(std::move(Data)) {}

    std::size_t Read(char* Buffer, std::size_t Count) override {
        if (Count == 0 || Position_ == Data_.size())
            return 0;
        Buffer[0] = Data_[Position_++];
        return 1;
    }

private:
    std::string Data_;
    std::size_t Position_ = 0;
};

struct TSplitCase {
    const char* Name;
    std::string Text;
    TLines Expected;
};

const std::vector<TSplitCase> SplitCases = {
    {"LF", "one\ntwo\nthree\n", {"one", "two", "three"}},
    {"CR LF", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
    {"CR", "one\rtwo\rthree\r", {"one", "two", "three"}},
    {"mixed line ends", "one\r\ntwo\rthree\n", {"one", "two", "three"}},
    {"last line without line end", "one\ntwo", {"one", "two"}},
    {"only a line end", "\n", {""}},
    {"only CR LF", "\r\n", {""}},
    {"empty", "", {}},
    {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
    {"two LF", "a\n\nb\n", {"a", "", "b"}},
    {"two CR", "a\r\rb", {"a", "", "b"}},
    {"CR LF LF", "a\r\n\nb", {"a", "", "b"}},
    {"VT and FF are no line ends", "one\n\v\vtwo\r\f\fthree\n", {"one", "\v\vtwo", "\f\fthree"}},
    {"bytes kept", "\ta\0b \xff\x80\n\0\n"s, {"\ta\0b \xff\x80"s, "\0"s}},
};

} // namespace

TEST(TStringListTest, SplitsAtLineEnds) {
    for (const TSplitCase& Case : SplitCases) {
        SCOPED_TRACE(Case.Name);
        TStringList FromText;
        FromText.SetText(Case.Text);
        EXPECT_EQ(Entries(FromText), Case.Expected);

        TStringStream Whole(Case.Text);
        TStringList FromStream;
        FromStream.LoadFromStream(Whole);
        EXPECT_EQ(Entries(FromStream), Case.Expected);

        TTrickleStream Trickle(Case.Text);
        TStringList FromTrickle;
        FromTrickle.LoadFromStream(Trickle);
        EXPECT_EQ(Entries(FromTrickle), Case.Expected);
    }
}

// Long text is searched in blocks of up to 64 bytes; a line end must be found at every place in a
// block, and a CR LF must stay one line end when its halves fall into different blocks.
TEST(TStringListTest, FindsLineEndsAtEveryOffset) {
    for (std::size_t Offset = 0; Offset < 200; ++Offset) {
        SCOPED_TRACE(Offset);
        const std::string First(Offset, 'a');
        TStringList List;
        List.SetText(First + "\r\nb\n\rc");
        EXPECT_EQ(Entries(List), (TLines{First, "b", "", "c"}));
    }
}

TEST(TStringListTest, LoadsLargeStreamInFull) {
    std::string Text;
    for (int I = 0; I < 20000; ++I)
        Text += "line " + std::to_string(I) + "\r\n";
    TStringStream Stream(Text);
    TStringList List;
    List.LoadFromStream(Stream);
    ASSERT_EQ(List.Count(), 20000U);
    EXPECT_EQ(List[0], "line 0");
    EXPECT_EQ(List[12345], "line 12345");
    EXPECT_EQ(List[19999], "line 19999");
}

// The buffer grows in steps; a stream that ends right at, just before or just after a step must
// come through whole, whether it arrives at once or a byte at a time.
TEST(TStringListTest, LoadsStreamsEndingAroundBufferSteps) {
    constexpr std::size_t Step = 64 * 1024;
    for (const std::size_t Size :
         {Step - 1, Step, Step + 1, 4 * Step - 1, 4 * Step, 4 * Step + 1, 16 * Step}) {
        SCOPED_TRACE(Size);
        std::string Text(Size, 'x');
        for (std::size_t At = 99; At < Size; At += 100)
            Text[At] = '\n';
        TStringList Whole;
        Whole.SetText(Text);
        TStringStream Stream(Text);
        TStringList Loaded;
        Loaded.LoadFromStream(Stream);
        EXPECT_EQ(Entries(Loaded), Entries(Whole));
        EXPECT_EQ(Loaded.Count(), (Size + 99) / 100);
    }
}

TEST(TStringListTest, LoadReplacesEntries) {
    TStringList List;
    List.SetText("a\nb\nc\n");
    TStringStream Stream("x");
    List.LoadFromStream(Stream);
    EXPECT_EQ(Entries(List), TLines{"x"});

    List.SetText("ab\ncd\n");
    // The new text is one of the list's own entries.
    List.SetText(List[1]);
    EXPECT_EQ(Entries(List), TLines{"cd"});

    List.Clear();
    EXPECT_EQ(List.Count(), 0U);
}

TEST(TStringListTest, IndexOutOfRangeThrows) {
    TStringList List;
    EXPECT_THROW((void)List[0], Exception);
    List.SetText("a\nb");
    try {
        (void)List[2];
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "List index (2) out of bounds");
    }
    EXPECT_THROW((void)List[static_cast<std::size_t>(-1)], Exception);
}
