/*
 * Pins down the binary layout format byte by byte and checks that ReadLayoutStream and
 * WriteLayoutStream undo each other. One group of tests writes and rereads real, extreme and
 * hand-spelled layouts; the other feeds the reader cut, altered and malformed streams and expects
 * EReadError with the problem and its offset. The helpers build streams without the writer, so
 * that a mistake made alike in reader and writer still shows.
 */
#include "LayoutText.h"
#include "core/Exceptions.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

TLayoutComponent MainLayout() {
    return ParseLayoutText(ReadTestFile(MAIN_LAYOUT_FILE));
}

// Helpers that spell a stream out byte by byte.
void Append(TBytes& Bytes, std::initializer_list<std::uint8_t> More) {
    Bytes.insert(Bytes.end(), More);
}
void AppendUInt32(TBytes& Bytes, std::uint32_t Value) {
    // The low byte goes first: 1 becomes 01 00 00 00.
    Append(Bytes, {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                   static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)});
}
// A string is its length in four bytes followed by its bytes, with no terminator.
void AppendString(TBytes& Bytes, std::string_view Text) {
    AppendUInt32(Bytes, static_cast<std::uint32_t>(Text.size()));
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
}
// With the default names this takes 4 + 5 + 5 = 14 bytes, so whatever a test appends starts at
// offset 14. The offsets in the expected messages below count on that.
TBytes Header(std::string_view ClassName = "T", std::string_view Name = "F") {
    TBytes Bytes{'V', 'L', 'S', '1'};
    AppendString(Bytes, ClassName);
    AppendString(Bytes, Name);
    return Bytes;
}

TLayoutComponent Nested(int Depth) {
    TLayoutComponent Root{"T", "C0", {}, {}};
    TLayoutComponent* Last = &Root;
    for (int I = 1; I < Depth; ++I) {
        Last->Children.push_back({"T", "C" + std::to_string(I), {}, {}});
        // Last stays valid because each Children list gets just one element, so no later push_back
        // moves the component it points to. A Depth of 1 gives the root alone.
        Last = &Last->Children.back();
    }
    return Root;
}

void ExpectReadError(const TBytes& Stream, const std::string& Fragment) {
    try {
        (void)ReadLayoutStream(Stream);
        ADD_FAILURE() << "accepted a malformed stream";
    } catch (const EReadError& Error) {
        EXPECT_NE(Error.Message().find("Layout stream "), std::string::npos) << Error.Message();
        EXPECT_NE(Error.Message().find(Fragment), std::string::npos) << Error.Message();
    }
}

TEST(LayoutStream, EncodingIsExactlyAsDocumented) {
    const TLayoutComponent Root{
        "TF",
        "F",
        {{"N", std::int32_t{-2}}, {"S", std::string("a\"")}, {"I", TLayoutIdent{"x"}}},
        {{"TC", "C", {}, {}}}};
    TBytes Expected = Header("TF", "F");
    // A property starts with its kind: 1 for an integer, 2 for a string, 3 for an identifier. Its
    // name and value follow.
    Append(Expected, {1});
    AppendString(Expected, "N");
    // -2 is 0xFFFFFFFE, low byte first; the closing 2 is already the kind of the next property.
    Append(Expected, {0xFE, 0xFF, 0xFF, 0xFF, 2});
    AppendString(Expected, "S");
    AppendString(Expected, "a\"");
    Append(Expected, {3});
    AppendString(Expected, "I");
    AppendString(Expected, "x");
    // The 0 ends the root's properties and the 1 announces a child.
    Append(Expected, {0, 1});
    AppendString(Expected, "TC");
    AppendString(Expected, "C");
    // In turn: the child has no more properties, the child has no children, and the root has no
    // further child.
    Append(Expected, {0, 0, 0});
    EXPECT_EQ(WriteLayoutStream(Root), Expected);
    EXPECT_EQ(ReadLayoutStream(Expected), Root);
}

TEST(LayoutStream, MainLayoutRoundTrips) {
    const TLayoutComponent Root = MainLayout();
    const TBytes Stream = WriteLayoutStream(Root);
    EXPECT_EQ(ReadLayoutStream(Stream), Root);
    EXPECT_EQ(WriteLayoutStream(ReadLayoutStream(Stream)), Stream);
}

TEST(LayoutStream, EdgeValuesRoundTrip) {
    // Strings in the stream may hold bytes the readable form cannot: line breaks, NUL, non-ASCII.
    TLayoutComponent Root = Nested(LayoutMaxDepth);
    // The explicit length 13 carries the text past its embedded NUL; it also takes in the
    // literal's own terminating NUL.
    Root.Properties = {{"Min", std::int32_t{INT32_MIN}},
                       {"Max", std::int32_t{INT32_MAX}},
                       {"Empty", std::string()},
                       {"Bytes", std::string("line\nbreak\0\xFF", 13)}};
    const TBytes Stream = WriteLayoutStream(Root);
    EXPECT_EQ(ReadLayoutStream(Stream), Root);
    EXPECT_EQ(WriteLayoutStream(ReadLayoutStream(Stream)), Stream);
}

TEST(LayoutStream, EveryTruncationIsAReadError) {
    const TBytes Stream = WriteLayoutStream(MainLayout());
    // The full length is left out, as it is the one that reads without an error. Even the last
    // byte matters, because it is the marker that ends the root's children.
    for (std::size_t Length = 0; Length < Stream.size(); ++Length) {
        SCOPED_TRACE("length " + std::to_string(Length));
        ExpectReadError(TBytes(Stream.begin(), Stream.begin() + static_cast<std::ptrdiff_t>(Length)),
                        "truncated at offset");
    }
}

TEST(LayoutStream, CorruptedBytesNeverCrash) {
    // Every byte of a valid stream replaced by a few telling values: each result is either a read
    // error or a stream that itself round trips.
    const TBytes Stream = WriteLayoutStream(MainLayout());
    for (std::size_t At = 0; At < Stream.size(); ++At) {
        for (const std::uint8_t Value : {0x00, 0x01, 0x04, 0x7F, 0x80, 0xFF}) {
            TBytes Corrupt = Stream;
            Corrupt[At] = Value;
            try {
                // A change may yield another valid layout. Writing that back must give the same
                // bytes, so the reader may not accept two spellings of one layout.
                EXPECT_EQ(WriteLayoutStream(ReadLayoutStream(Corrupt)), Corrupt) << "byte " << At;
            } catch (const EReadError&) {
            }
        }
    }
}

TEST(LayoutStream, MalformedStreamsNameTheProblem) {
    struct TCase {
        const char* What;
        TBytes Stream;
        const char* Fragment;
    };
    // Bytes is taken by value, so each case extends its own copy of the header.
    const auto WithEnd = [](TBytes Bytes, std::initializer_list<std::uint8_t> More) {
        Append(Bytes, More);
        return Bytes;
    };
    // The kind is at offset 14 and the length at 15 to 18, where the stream ends; the reader must
    // compare the length with the bytes left before it uses it.
    TBytes HugeName = Header();
    Append(HugeName, {2});
    AppendUInt32(HugeName, 0xFFFFFFFF);
    TBytes HugeValue = Header();
    Append(HugeValue, {2});
    // The name takes offsets 15 to 19, so the value's length is at 20.
    AppendString(HugeValue, "S");
    AppendUInt32(HugeValue, 0x7FFFFFFF);
    TBytes BadPropertyName = Header();
    Append(BadPropertyName, {1});
    AppendString(BadPropertyName, "9 lives\n");
    TBytes BadIdentifier = Header();
    Append(BadIdentifier, {3});
    AppendString(BadIdentifier, "I");
    AppendString(BadIdentifier, "");
    // The writer sets no limit on depth, so it can produce the stream that the reader must refuse.
    TBytes TooDeep = WriteLayoutStream(Nested(LayoutMaxDepth + 1));

    const TCase Cases[] = {
        {"empty", {}, "truncated at offset 0 while reading the signature"},
        {"wrong signature",
         {'V', 'L', 'S', '2', 0, 0, 0, 0},
         "does not start with the signature VLS1 at offset 3"},
        {"huge name length", HugeName,
         "truncated at offset 15 while reading the property name: its length 4294967295 "
         "exceeds the 0 bytes that remain"},
        {"huge value length", HugeValue,
         "truncated at offset 20 while reading the string value: its length 2147483647"},
        {"unknown kind", WithEnd(Header(), {4}), "has unknown property kind 4 at offset 14"},
        {"unknown child marker", WithEnd(Header(), {0, 2}), "has unknown child marker 2 at offset 15"},
        {"trailing bytes", WithEnd(Header(), {0, 0, 0, 0}),
         "has 2 bytes after the root component at offset 16"},
        {"empty class name", WithEnd(Header("", "F"), {0, 0}), "has an empty class name at offset 4"},
        {"empty component name", WithEnd(Header("T", ""), {0, 0}), "has an empty component name at offset 9"},
        {"name not an identifier", BadPropertyName,
         "property name \"9 lives\\x0A\" at offset 15 is not an identifier"},
        {"empty identifier value", BadIdentifier, "has an empty identifier value at offset 20"},
        {"too deep", TooDeep, "nests components deeper than 64 levels"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ExpectReadError(Case.Stream, Case.Fragment);
    }
}

} // namespace
