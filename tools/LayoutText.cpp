/*
 * Parses a readable layout description into a tree of components, reading the text once from front
 * to back. Advance skips blanks and comments and turns the next characters into the token
 * Current_; the parsing methods look at that token, decide, and call Advance again. Each method
 * starts with Current_ on the first token it has to judge and leaves it on the first one it did
 * not use. The first error ends the parse with an exception that gives the line and column.
 */
#include "LayoutText.h"

#include "core/Exceptions.h"
#include "core/LayoutIdentifier.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Names a character for a message; bytes that would not print are shown in hexadecimal.
std::string DescribeChar(char C) {
    if (C == '\n' || C == '\r')
        return "a line break";
    if (C >= ' ' && C <= '~')
        return std::string("'") + C + "'";
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 prints as
    // "byte 0xE9", not as 0xFFFFFFE9.
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(C)));
    return Buffer;
}

enum class TTokenKind { Name, Integer, String, Colon, OpenBrace, CloseBrace, Equals, Other, End };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    // The name, the decoded string, or for Other the offending character.
    std::string Text;
    std::int32_t Integer = 0;
    int Line = 1;
    int Column = 1;
};

struct TPosition {
    int Line;
    int Column;
};

std::string Describe(const TToken& Token) {
    switch (Token.Kind) {
    case TTokenKind::Name:
        return "name " + Token.Text;
    case TTokenKind::Integer:
        return "integer " + std::to_string(Token.Integer);
    case TTokenKind::String:
        return "a string";
    case TTokenKind::Colon:
        return "':'";
    case TTokenKind::OpenBrace:
        return "'{'";
    case TTokenKind::CloseBrace:
        return "'}'";
    case TTokenKind::Equals:
        return "'='";
    case TTokenKind::Other:
        // Advance gives an Other token exactly one character, so index 0 exists.
        return DescribeChar(Token.Text[0]);
    case TTokenKind::End:
        break;
    }
    return "the end of the text";
}

// A recursive descent parser over a one-token lookahead. Characters the grammar has no use for
// become Other tokens, so the parser can say what it expected in their place.
class TLayoutTextParser {
public:
    // Reads the first token at once, so that Current_ is valid before ParseRoot looks at it.
    explicit TLayoutTextParser(std::string_view Text) : Text_(Text) { Advance(); }

    TLayoutComponent ParseRoot() {
        if (Current_.Kind != TTokenKind::Name)
            Fail(Current_, "expected a component name, found " + Describe(Current_));
        // A copy is needed because Advance overwrites Current_.
        const TToken Name = Current_;
        Advance();
        TLayoutComponent Root = ParseComponent(Name, 1);
        // A text holds exactly one root; a second component after its closing brace is an error.
        if (Current_.Kind != TTokenKind::End)
            Fail(Current_, "expected the end of the text after component " + Root.Name + ", found " +
                               Describe(Current_));
        return Root;
    }

private:
    [[noreturn]] void Fail(int Line, int Column, const std::string& What) const {
        throw EReadError("Layout description line " + std::to_string(Line) + ", column " +
                         std::to_string(Column) + ": " + What);
    }
    [[noreturn]] void Fail(const TToken& At, const std::string& What) const {
        Fail(At.Line, At.Column, What);
    }

    // Lines and columns count from 1, and columns count bytes: with the line starting at offset
    // 10, offset 12 is column 3. A tab is one column, and a character of several bytes takes
    // several.
    [[nodiscard]] TPosition Here() const { return {Line_, static_cast<int>(Pos_ - LineStart_) + 1}; }

    [[nodiscard]] bool AtEnd() const { return Pos_ >= Text_.size(); }

    // Moves past one character, keeping the line count.
    void Step() {
        // Only '\n' starts a new line, so a CR LF pair counts once. The caller must have checked
        // AtEnd, since the character is read without a test.
        if (Text_[Pos_] == '\n') {
            ++Line_;
            LineStart_ = Pos_ + 1;
        }
        ++Pos_;
    }

    void SkipBlanksAndComments() {
        while (!AtEnd()) {
            const char C = Text_[Pos_];
            if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
                Step();
            } else if (C == '#') {
                // Stops in front of the line break, which the outer loop then skips as a blank. A
                // '#' inside a string does not get here, because ReadString consumes the string
                // whole.
                while (!AtEnd() && Text_[Pos_] != '\n')
                    Step();
            } else {
                return;
            }
        }
    }

    void Advance() {
        SkipBlanksAndComments();
        const TPosition Start = Here();
        // A fresh token has kind End, so returning early at the end of the text leaves a proper
        // End token that still carries its position.
        Current_ = TToken{};
        Current_.Line = Start.Line;
        Current_.Column = Start.Column;
        if (AtEnd())
            return;
        const char C = Text_[Pos_];
        if (IsLayoutIdentStart(C)) {
            const std::size_t From = Pos_;
            while (!AtEnd() && IsLayoutIdentChar(Text_[Pos_]))
                Step();
            Current_.Kind = TTokenKind::Name;
            Current_.Text = Text_.substr(From, Pos_ - From);
        } else if (IsDigit(C) || C == '-') {
            ReadInteger();
        } else if (C == '"') {
            ReadString();
        } else {
            switch (C) {
            case ':':
                Current_.Kind = TTokenKind::Colon;
                break;
            case '{':
                Current_.Kind = TTokenKind::OpenBrace;
                break;
            case '}':
                Current_.Kind = TTokenKind::CloseBrace;
                break;
            case '=':
                Current_.Kind = TTokenKind::Equals;
                break;
            default:
                Current_.Kind = TTokenKind::Other;
                Current_.Text = std::string(1, C);
                break;
            }
            // Only the one-character tokens are stepped over here; names, integers and strings
            // have already consumed their own characters.
            Step();
        }
    }

    // Entered on a digit or a '-'. Current_ already holds the position where the integer starts,
    // which the range error reports, while the other errors point at the character that broke the
    // number.
    void ReadInteger() {
        const std::size_t From = Pos_;
        const bool Negative = Text_[Pos_] == '-';
        if (Negative)
            Step();
        if (AtEnd() || !IsDigit(Text_[Pos_])) {
            const TPosition At = Here();
            Fail(At.Line, At.Column,
                 std::string("expected a digit after '-', found ") +
                     (AtEnd() ? "the end of the text" : DescribeChar(Text_[Pos_])));
        }
        // The magnitude of the most negative value is one more than the largest positive one.
        const std::int64_t Limit = Negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
        std::int64_t Magnitude = 0;
        bool Overflow = false;
        while (!AtEnd() && IsDigit(Text_[Pos_])) {
            // Once the limit is passed the sum stops growing, but the digits are still consumed so
            // that the message can quote the whole number. Magnitude is at most Limit before each
            // multiplication, so it peaks at 21474836489, which 64 bits hold easily.
            if (!Overflow) {
                Magnitude = Magnitude * 10 + (Text_[Pos_] - '0');
                Overflow = Magnitude > Limit;
            }
            Step();
        }
        if (Overflow)
            Fail(Current_, "integer " + std::string(Text_.substr(From, Pos_ - From)) +
                               " does not fit in 32 bits (-2147483648 to 2147483647)");
        // Without this check, digits running straight into an identifier character would silently
        // split into an integer and a name.
        if (!AtEnd() && IsLayoutIdentChar(Text_[Pos_])) {
            const TPosition At = Here();
            Fail(At.Line, At.Column,
                 "expected a blank or a symbol after integer " +
                     std::string(Text_.substr(From, Pos_ - From)) + ", found " + DescribeChar(Text_[Pos_]));
        }
        Current_.Kind = TTokenKind::Integer;
        // The sign is applied in 64 bits, before narrowing, so -2147483648 comes out right
        // although its magnitude does not fit in 32 bits.
        Current_.Integer = static_cast<std::int32_t>(Negative ? -Magnitude : Magnitude);
    }

    // Entered on the opening quote. Leaves the decoded text in Current_, without the quotes and
    // with the escapes resolved: "a\"b" yields the four source characters a\"b as the three
    // characters a"b.
    void ReadString() {
        const std::string Begun = " (the string began at line " + std::to_string(Current_.Line) +
                                  ", column " + std::to_string(Current_.Column) + ")";
        Step();
        std::string Value;
        for (;;) {
            // Taken before the character is consumed, so a bad escape is reported at its backslash
            // and not at the character after it.
            const TPosition At = Here();
            if (AtEnd())
                Fail(At.Line, At.Column,
                     "unterminated string: expected '\"' before the end of the text" + Begun);
            const char C = Text_[Pos_];
            if (C == '\n' || C == '\r')
                Fail(At.Line, At.Column,
                     "unterminated string: expected '\"' before the end of the line" + Begun);
            Step();
            if (C == '"')
                break;
            if (C == '\\') {
                if (AtEnd())
                    Fail(At.Line, At.Column,
                         "unterminated string: expected '\"' before the end of the text" + Begun);
                const char Escaped = Text_[Pos_];
                // A line break after a backslash also ends up here, as an invalid escape, so a
                // string cannot be continued on the next line.
                if (Escaped != '"' && Escaped != '\\')
                    Fail(At.Line, At.Column,
                         "invalid escape: a backslash followed by " + DescribeChar(Escaped) +
                             "; only \\\" and \\\\ are allowed in a string");
                Step();
                Value += Escaped;
            } else {
                // Any other byte is copied unchanged, including tabs and bytes outside ASCII.
                Value += C;
            }
        }
        Current_.Kind = TTokenKind::String;
        Current_.Text = std::move(Value);
    }

    // Parses the rest of a component whose name, NameToken, has just been read.
    TLayoutComponent ParseComponent(const TToken& NameToken, int Depth) {
        TLayoutComponent Component;
        Component.Name = NameToken.Text;
        // The root has depth 1, so LayoutMaxDepth levels are still accepted. As the check comes
        // before any child is parsed, it also bounds the recursion.
        if (Depth > LayoutMaxDepth)
            Fail(NameToken, "component " + Component.Name + " is nested deeper than " +
                                std::to_string(LayoutMaxDepth) + " levels");
        // Names must be unique in the whole text, not just among siblings. The name is entered
        // before the children are parsed, so a child cannot reuse its parent's either. For a
        // duplicate, try_emplace keeps the existing entry, and First then gives the earlier
        // position for the message.
        const auto [First, Inserted] =
            ComponentNames_.try_emplace(Component.Name, TPosition{NameToken.Line, NameToken.Column});
        if (!Inserted)
            Fail(NameToken, "duplicate component name " + Component.Name + " (first used at line " +
                                std::to_string(First->second.Line) + ", column " +
                                std::to_string(First->second.Column) + ")");
        if (Current_.Kind != TTokenKind::Colon)
            Fail(Current_,
                 "expected ':' after component name " + Component.Name + ", found " + Describe(Current_));
        Advance();
        if (Current_.Kind != TTokenKind::Name)
            Fail(Current_,
                 "expected a class name after '" + Component.Name + ":', found " + Describe(Current_));
        Component.ClassName = Current_.Text;
        Advance();
        if (Current_.Kind != TTokenKind::OpenBrace)
            Fail(Current_,
                 "expected '{' after class name " + Component.ClassName + ", found " + Describe(Current_));
        Advance();

        // Local to this call, so different components may have properties of the same name. A
        // property may also share its name with a component, as those are tracked in
        // ComponentNames_.
        std::set<std::string> PropertyNames;
        for (;;) {
            if (Current_.Kind == TTokenKind::CloseBrace) {
                Advance();
                return Component;
            }
            if (Current_.Kind == TTokenKind::End)
                Fail(Current_,
                     "expected '}' to close component " + Component.Name + ", found the end of the text");
            if (Current_.Kind != TTokenKind::Name)
                Fail(Current_, "expected a property, a component or '}' in component " + Component.Name +
                                   ", found " + Describe(Current_));
            // A name alone does not tell a property from a child. It is kept while the next token
            // decides: ':' starts a component, '=' a property.
            const TToken Name = Current_;
            Advance();
            if (Current_.Kind == TTokenKind::Colon) {
                // The call begins with Current_ on the ':' and returns with it past the child's
                // '}', so the loop can go straight on. Properties and children may be mixed in the
                // text, but they land in separate lists, each in source order.
                Component.Children.push_back(ParseComponent(Name, Depth + 1));
                continue;
            }
            if (Current_.Kind != TTokenKind::Equals)
                Fail(Current_, "expected '=' after property name " + Name.Text +
                                   " (or ':' if it names a component)"
                                   ", found " +
                                   Describe(Current_));
            if (!PropertyNames.insert(Name.Text).second)
                Fail(Name, "duplicate property " + Name.Text + " in component " + Component.Name);
            Advance();
            // ParseValue consumes the value, and nothing has to separate it from the next entry: A
            // = 1 B = 2 on one line gives two properties.
            Component.Properties.push_back({Name.Text, ParseValue(Name.Text)});
        }
    }

    TLayoutValue ParseValue(const std::string& PropertyName) {
        TLayoutValue Value;
        // The token kind alone picks the type stored. A bare word is wrapped in TLayoutIdent,
        // which keeps it distinct from a quoted string with the same letters.
        switch (Current_.Kind) {
        case TTokenKind::Integer:
            Value = Current_.Integer;
            break;
        case TTokenKind::String:
            Value = Current_.Text;
            break;
        case TTokenKind::Name:
            Value = TLayoutIdent{Current_.Text};
            break;
        default:
            Fail(Current_, "expected a value (an integer, a string or an identifier) for property " +
                               PropertyName + ", found " + Describe(Current_));
        }
        Advance();
        return Value;
    }

    // A view, not a copy: the caller's text must stay alive until parsing is done. Tokens and the
    // resulting tree hold their own strings.
    std::string_view Text_;
    std::size_t Pos_ = 0;
    std::size_t LineStart_ = 0;
    int Line_ = 1;
    TToken Current_;
    // Shared by all levels of the recursion, with the place where each name was first used.
    std::map<std::string, TPosition, std::less<>> ComponentNames_;
};

} // namespace

TLayoutComponent ParseLayoutText(std::string_view Text) {
    return TLayoutTextParser(Text).ParseRoot();
}
