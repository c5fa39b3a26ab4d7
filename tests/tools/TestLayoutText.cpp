/*
 * Checks the layout parser by feeding it text and comparing the resulting tree, or the error
 * message, with an expected one. Accepted input is compared through the equality of whole
 * components or of single property values, with small builders keeping the expected trees short.
 * Rejected input must raise EReadError, and its message is searched for a fragment that usually
 * includes the position. The last test covers the identifier rule on its own.
 */
#include "LayoutText.h"
#include "core/Exceptions.h"
#include "core/LayoutIdentifier.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TLayoutProperty Int(std::string Name, std::int32_t Value) {
    return {std::move(Name), Value};
}
TLayoutProperty Str(std::string Name, std::string Value) {
    return {std::move(Name), std::move(Value)};
}
// Wrapped in TLayoutIdent, so an identifier and a quoted string with the same text compare as
// different values.
TLayoutProperty Ident(std::string Name, std::string Value) {
    return {std::move(Name), TLayoutIdent{std::move(Value)}};
}

// Nests Depth components, each the only child of the one before.
std::string NestedText(int Depth) {
    std::string Text;
    // Numbered names keep the components distinct, since a repeated name is an error of its own. A
    // Depth of 2 gives "C0: T {C1: T {}}".
    for (int I = 0; I < Depth; ++I)
        Text += "C" + std::to_string(I) + ": T {";
    return Text + std::string(Depth, '}');
}

TEST(LayoutText, FixtureParsesToItsTree) {
    // The braces give class name, name, properties and children, in that order, although the text
    // puts the name before the class.
    const TLayoutComponent Expected{
        "TDialog",
        "Dialog",
        {Int("Left", -12), Int("Top", 40), Str("Caption", "Say \"yes\"")},
        {
            {"TPanel",
             "Panel1",
             {Int("Width", 200)},
             {{"TSpeedButton", "OkButton", {Str("Caption", "OK"), Ident("OnClick", "OkButtonClick")}, {}}}},
            {"TMemo", "Memo1", {Ident("ScrollBars", "ssVertical"), Int("TabOrder", 0)}, {}},
        }};
    EXPECT_EQ(ParseLayoutText(ReadTestFile(LAYOUT_FIXTURE)), Expected);
}

TEST(LayoutText, StringEscapesDecode) {
    const TLayoutComponent Root =
        ParseLayoutText(R"(F: T { A = "say \"hi\"" B = "back\\slash\\" C = "" D = "# not a comment" })");
    // Fatal on a wrong count, because the lines below index the properties.
    ASSERT_EQ(Root.Properties.size(), 4u);
    EXPECT_EQ(Root.Properties[0].Value, TLayoutValue{std::string("say \"hi\"")});
    EXPECT_EQ(Root.Properties[1].Value, TLayoutValue{std::string("back\\slash\\")});
    EXPECT_EQ(Root.Properties[2].Value, TLayoutValue{std::string()});
    EXPECT_EQ(Root.Properties[3].Value, TLayoutValue{std::string("# not a comment")});
}

TEST(LayoutText, FreeFormLayoutKeepsOrderAndAllowsPropertiesAfterChildren) {
    // One line, no blanks where none are needed, comments and CRLF line ends elsewhere.
    const TLayoutComponent Root = ParseLayoutText("# heading\r\nF:T{A=1 C1:TC{}B=-2 # trailing\r\n"
                                                  "C2:TC{X=ident}Z=\"z\"}\r\n# after\r\n");
    // Properties and children are separate lists, each in the order of the text: A, B and Z stay
    // in sequence although C1 and C2 stand between them. The blank after A=1 is needed there,
    // since a letter directly after a digit is rejected.
    const TLayoutComponent Expected{"T",
                                    "F",
                                    {Int("A", 1), Int("B", -2), Str("Z", "z")},
                                    {{"TC", "C1", {}, {}}, {"TC", "C2", {Ident("X", "ident")}, {}}}};
    EXPECT_EQ(Root, Expected);
}

TEST(LayoutText, IntegersCoverTheWholeInt32Range) {
    // The lowest value has a magnitude of 2147483648, one more than the highest, so a range check
    // that ignored the sign would refuse it. Leading zeros are accepted and do not change the
    // base.
    const TLayoutComponent Root = ParseLayoutText("F: T { Max = 2147483647 Min = -2147483648 Zeros = -007 }");
    EXPECT_EQ(Root.Properties, (std::vector{Int("Max", INT32_MAX), Int("Min", INT32_MIN), Int("Zeros", -7)}));
}

TEST(LayoutText, NestingIsLimited) {
    // The root counts as a level: exactly LayoutMaxDepth nested components pass, and one more
    // fails.
    EXPECT_NO_THROW((void)ParseLayoutText(NestedText(LayoutMaxDepth)));
    try {
        (void)ParseLayoutText(NestedText(LayoutMaxDepth + 1));
        FAIL() << "too deep a layout was accepted";
    } catch (const EReadError& Error) {
        // The 64 is spelled out here, so a change of LayoutMaxDepth has to be made in this text
        // too.
        EXPECT_NE(Error.Message().find("nested deeper than 64"), std::string::npos) << Error.Message();
    }
}

TEST(LayoutText, MalformedInputIsRejectedWithItsPosition) {
    struct TCase {
        const char* What;
        const char* Text;
        // Only part of the message, so a case can leave out the line or the whole position.
        const char* Fragment;
    };
    // Columns count from 1 and point at the offending character: in "F T {}" the colon is missed
    // at the T, column 3. An integer out of range is reported where it starts, but letters after
    // digits where the letters start, so 12ab beginning at column 12 gives column 14. Names must
    // be unique in the whole tree, not just among siblings, which is why a grandchild called F
    // clashes with the root.
    const TCase Cases[] = {
        {"empty input", "", "line 1, column 1: expected a component name, found the end of the text"},
        {"only a comment", "# nothing\n", "line 2, column 1: expected a component name"},
        {"missing closing brace", "F: T {\n  A = 1\n", "line 3, column 1: expected '}' to close component F"},
        {"missing opening brace", "F: T A = 1 }", "column 6: expected '{' after class name T, found name A"},
        {"missing colon", "F T {}", "column 3: expected ':' after component name F"},
        {"missing class name", "F: {}", "column 4: expected a class name after 'F:'"},
        {"missing '='", "F: T {\n  Top = 1\n  Left 263\n}",
         "line 3, column 8: expected '=' after property name Left"},
        {"missing value", "F: T { A = }",
         "column 12: expected a value (an integer, a string or an identifier) "
         "for property A, found '}'"},
        {"bad escape", "F: T {\n  A = \"a\\nb\"\n}",
         "line 2, column 9: invalid escape: a backslash followed by 'n'"},
        {"unterminated string at end of line", "F: T {\n  A = \"abc\n}",
         "line 2, column 11: unterminated string: expected '\"' before the end of the line (the string began "
         "at "
         "line 2, column 7)"},
        {"unterminated string at end of text", "F: T { A = \"abc\\\"", "unterminated string"},
        {"integer overflow", "F: T { A = 2147483648 }",
         "column 12: integer 2147483648 does not fit in 32 bits"},
        {"negative overflow", "F: T { A = -2147483649 }", "integer -2147483649 does not fit in 32 bits"},
        {"huge integer", "F: T { A = 99999999999999999999999 }", "does not fit in 32 bits"},
        {"lone minus", "F: T { A = - }", "column 13: expected a digit after '-', found ' '"},
        {"letters after digits", "F: T { A = 12ab }",
         "column 14: expected a blank or a symbol after integer 12"},
        {"duplicate property", "F: T {\n  A = 1\n  A = 2\n}",
         "line 3, column 3: duplicate property A in component F"},
        {"duplicate child name", "F: T { B: T {} B: T {} }",
         "column 16: duplicate component name B (first used at line 1, column 8)"},
        {"child named like the root", "F: T { C: T { F: T {} } }", "duplicate component name F"},
        {"trailing garbage", "F: T {}\nG",
         "line 2, column 1: expected the end of the text after component F"},
        {"second root", "F: T {} G: T {}", "expected the end of the text after component F, found name G"},
        {"stray character", "F: T { @ }",
         "column 8: expected a property, a component or '}' in component F, "
         "found '@'"},
        {"control byte", "F: T {\x01}", "found byte 0x01"},
        {"name starting with a digit", "1F: T {}",
         "column 2: expected a blank or a symbol after integer 1, found 'F'"},
    };
    for (const TCase& Case : Cases) {
        // Names the case in any failure below, as all of them share the same assertions.
        SCOPED_TRACE(Case.What);
        try {
            (void)ParseLayoutText(Case.Text);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << Case.Text;
        } catch (const EReadError& Error) {
            // Every message must carry this prefix, including those whose fragment gives no
            // position.
            EXPECT_NE(Error.Message().find("Layout description line "), std::string::npos) << Error.Message();
            EXPECT_NE(Error.Message().find(Case.Fragment), std::string::npos) << Error.Message();
        }
    }
}

TEST(LayoutText, IsLayoutIdentifier) {
    for (const char* Good : {"a", "_", "Form1", "_x9", "Z_z"})
        EXPECT_TRUE(IsLayoutIdentifier(Good)) << Good;
    // In turn: empty, a leading digit, a dash, a blank, a letter outside ASCII and a dot. A digit
    // is refused only in first place, as _x9 above shows.
    for (const char* Bad : {"", "1a", "a-b", "a b", "ä", "a.b"})
        EXPECT_FALSE(IsLayoutIdentifier(Bad)) << Bad;
}

} // namespace
