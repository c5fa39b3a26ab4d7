/*
 * Flattens a component tree into one byte buffer, starting with the signature. Each component is
 * written depth first as its class name, its name, its tagged properties and an end mark, then its
 * children and a second end mark. Strings carry their length in front, so their bytes need no
 * escaping or terminator.
 */
#include "LayoutText.h"

#include "core/Exceptions.h"
#include "core/LayoutStream.h"
#include "core/LayoutStreamFormat.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

namespace {

class TLayoutStreamWriter {
public:
    std::vector<std::uint8_t> Finish(const TLayoutComponent& Root) {
        Bytes_.assign(std::begin(LayoutSignature), std::end(LayoutSignature));
        WriteComponent(Root);
        // Bytes_ is a member, so without the move the whole buffer would be copied.
        return std::move(Bytes_);
    }

private:
    void WriteUInt32(std::uint32_t Value) {
        // The lowest byte goes first whatever the host's byte order: 0x01020304 becomes 04 03 02
        // 01.
        for (int I = 0; I < 4; ++I)
            Bytes_.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
    }

    void WriteString(const std::string& Text) {
        // The length field has 32 bits; a longer size would be cut short by the cast below and no
        // longer match the bytes that follow.
        if (Text.size() > std::numeric_limits<std::uint32_t>::max())
            throw Exception("Layout stream cannot hold a string of " + std::to_string(Text.size()) +
                            " bytes");
        WriteUInt32(static_cast<std::uint32_t>(Text.size()));
        Bytes_.insert(Bytes_.end(), Text.begin(), Text.end());
    }

    void WriteComponent(const TLayoutComponent& Component) {
        WriteString(Component.ClassName);
        WriteString(Component.Name);
        for (const TLayoutProperty& Property : Component.Properties) {
            std::visit(
                [&](const auto& Value) {
                    using T = std::decay_t<decltype(Value)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) {
                        Bytes_.push_back(LayoutInteger);
                        WriteString(Property.Name);
                        // The cast keeps the two's complement bits, so -1 is stored as FF FF FF
                        // FF.
                        WriteUInt32(static_cast<std::uint32_t>(Value));
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        Bytes_.push_back(LayoutString);
                        WriteString(Property.Name);
                        WriteString(Value);
                    } else {
                        Bytes_.push_back(LayoutIdent);
                        WriteString(Property.Name);
                        WriteString(Value.Name);
                    }
                },
                Property.Value);
        }
        // This mark closes the property list and the one at the bottom closes the children. Both
        // are written even when the lists are empty, so a bare component ends in two marks in a
        // row.
        Bytes_.push_back(LayoutEnd);
        for (const TLayoutComponent& Child : Component.Children) {
            Bytes_.push_back(LayoutChild);
            WriteComponent(Child);
        }
        Bytes_.push_back(LayoutEnd);
    }

    std::vector<std::uint8_t> Bytes_;
};

} // namespace

std::vector<std::uint8_t> WriteLayoutStream(const TLayoutComponent& Root) {
    return TLayoutStreamWriter().Finish(Root);
}
