// Reads arbitrary bytes both as a layout stream and as a layout description. Either reader may
// reject them only with EReadError, and whatever one of them accepts must survive a round trip
// through the stream unchanged.

#include "FuzzCheck.h"
#include "LayoutText.h"
#include "core/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::span<const std::uint8_t> Bytes(Data, Size);

    const auto FromStream = FuzzOnly<EReadError>("ReadLayoutStream", [&] { return ReadLayoutStream(Bytes); });
    if (FromStream) {
        const auto Written =
            FuzzOnly<TNoException>("WriteLayoutStream", [&] { return WriteLayoutStream(*FromStream); });
        FuzzCheck(std::vector<std::uint8_t>(Bytes.begin(), Bytes.end()) == *Written,
                  "a stream that was read back is written differently");
    }

    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const auto FromText = FuzzOnly<EReadError>("ParseLayoutText", [&] { return ParseLayoutText(Text); });
    if (FromText) {
        const auto Written =
            FuzzOnly<TNoException>("WriteLayoutStream", [&] { return WriteLayoutStream(*FromText); });
        const auto ReadBack =
            FuzzOnly<TNoException>("ReadLayoutStream", [&] { return ReadLayoutStream(*Written); });
        FuzzCheck(*ReadBack == *FromText, "a parsed layout reads back from its stream differently");
    }
    return 0;
}
