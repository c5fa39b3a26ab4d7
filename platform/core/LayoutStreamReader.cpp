/*
 * Decodes a layout stream into a tree of components in a single forward pass, and throws
 * EReadError with an offset at the first thing that does not fit. ReadRoot checks the signature,
 * has ReadComponent read the names, the properties and, by recursion, the children, then refuses
 * leftover bytes. The read methods share Pos_ and move it past what they consume, so the order of
 * their calls is the format itself.
 */
#include "core/LayoutStream.h"

#include "core/Exceptions.h"
#include "core/LayoutIdentifier.h"
#include "core/LayoutStreamFormat.h"

#include <cstdio>
#include <string>

namespace {

// Shows a name from the stream in a message; it may hold any bytes, so those that would not print
// are written in hexadecimal and a long one is cut short.
std::string Quote(std::string_view Text) {
    constexpr std::size_t Shown = 40;
    std::string Result = "\"";
    for (const char C : Text.substr(0, Shown)) {
        if (C >= ' ' && C <= '~' && C != '"' && C != '\\') {
            Result += C;
        } else {
            char Buffer[8];
            // The inner cast keeps a byte such as 0xE9 from being sign-extended where char is
            // signed: it gives \xE9, not \xFFFFFFE9, which would overrun the buffer and be cut.
            std::snprintf(Buffer, sizeof Buffer, "\\x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(C)));
            Result += Buffer;
        }
    }
    Result += Text.size() > Shown ? "\"..." : "\"";
    return Result;
}

class TLayoutStreamReader {
public:
    explicit TLayoutStreamReader(std::span<const std::uint8_t> Stream) : Stream_(Stream) {}

    TLayoutComponent ReadRoot() {
        // ReadByte has already stepped past a byte that differs, hence Pos_ - 1 in the message.
        for (const std::uint8_t Expected : LayoutSignature)
            if (ReadByte("signature") != Expected)
                Fail(Pos_ - 1, "does not start with the signature VLS1");
        TLayoutComponent Root = ReadComponent(1);
        if (Pos_ != Stream_.size())
            Fail(Pos_, "has " + std::to_string(Stream_.size() - Pos_) + " bytes after the root component");
        return Root;
    }

private:
    // Problem comes before the offset in the message and Context after it.
    [[noreturn]] static void Fail(std::size_t Offset, const std::string& Problem,
                                  const std::string& Context = "") {
        throw EReadError("Layout stream " + Problem + " at offset " + std::to_string(Offset) + Context);
    }

    // Cannot wrap below zero: every read checks what remains before it moves Pos_.
    [[nodiscard]] std::size_t Remaining() const { return Stream_.size() - Pos_; }

    std::uint8_t ReadByte(const char* What) {
        if (Remaining() < 1)
            Fail(Pos_, "truncated", std::string(" while reading the ") + What);
        return Stream_[Pos_++];
    }

    std::uint32_t ReadUInt32(const char* What) {
        if (Remaining() < 4)
            Fail(Pos_, "truncated", std::string(" while reading the ") + What);
        std::uint32_t Value = 0;
        // Lowest byte first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300. Widening before the shift
        // keeps a high top byte out of the sign bit of int.
        for (int I = 0; I < 4; ++I)
            Value |= std::uint32_t{Stream_[Pos_ + I]} << (8 * I);
        Pos_ += 4;
        return Value;
    }

    std::string ReadString(const char* What) {
        // Kept so that an error points at the length prefix, not at the text after it.
        const std::size_t Start = Pos_;
        const std::uint32_t Length = ReadUInt32(What);
        // Checked before anything is allocated, so a forged length costs nothing.
        if (Length > Remaining())
            Fail(Start, "truncated",
                 " while reading the " + std::string(What) + ": its length " + std::to_string(Length) +
                     " exceeds the " + std::to_string(Remaining()) + " bytes that remain");
        // Built from pointer and length, so zero bytes inside the text are kept.
        std::string Text(reinterpret_cast<const char*>(Stream_.data() + Pos_), Length);
        Pos_ += Length;
        return Text;
    }

    std::string ReadName(const char* What) {
        const std::size_t Start = Pos_;
        std::string Name = ReadString(What);
        if (Name.empty())
            Fail(Start, "has an empty " + std::string(What));
        if (!IsLayoutIdentifier(Name))
            Fail(Start, std::string(What) + " " + Quote(Name), " is not an identifier");
        return Name;
    }

    TLayoutComponent ReadComponent(int Depth) {
        // Checked before anything of the component is read, which bounds the recursion however
        // deep the stream nests.
        if (Depth > LayoutMaxDepth)
            Fail(Pos_, "nests components deeper than " + std::to_string(LayoutMaxDepth) + " levels");
        TLayoutComponent Component;
        Component.ClassName = ReadName("class name");
        Component.Name = ReadName("component name");
        for (;;) {
            const std::size_t KindOffset = Pos_;
            const std::uint8_t Kind = ReadByte("property kind");
            if (Kind == LayoutEnd)
                break;
            if (Kind > LayoutIdent)
                Fail(KindOffset, "has unknown property kind " + std::to_string(Kind), " (expected 0 to 3)");
            TLayoutProperty Property;
            Property.Name = ReadName("property name");
            switch (Kind) {
            case LayoutInteger:
                // The cast keeps the bit pattern: FF FF FF FF becomes -1.
                Property.Value = static_cast<std::int32_t>(ReadUInt32("integer value"));
                break;
            case LayoutString:
                Property.Value = ReadString("string value");
                break;
            // Only LayoutIdent gets here: LayoutEnd has left the loop and greater kinds were
            // refused.
            default:
                Property.Value = TLayoutIdent{ReadName("identifier value")};
                break;
            }
            Component.Properties.push_back(std::move(Property));
        }
        // Children follow the end mark of the properties and have their own, so a component
        // without either is two names and two LayoutEnd bytes.
        for (;;) {
            const std::size_t MarkerOffset = Pos_;
            const std::uint8_t Marker = ReadByte("child marker");
            if (Marker == LayoutEnd)
                break;
            if (Marker != LayoutChild)
                Fail(MarkerOffset, "has unknown child marker " + std::to_string(Marker),
                     " (expected 0 or 1)");
            Component.Children.push_back(ReadComponent(Depth + 1));
        }
        return Component;
    }

    std::span<const std::uint8_t> Stream_;
    std::size_t Pos_ = 0;
};

} // namespace

TLayoutComponent ReadLayoutStream(std::span<const std::uint8_t> Stream) {
    return TLayoutStreamReader(Stream).ReadRoot();
}
