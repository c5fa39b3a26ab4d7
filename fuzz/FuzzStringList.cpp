// Splits arbitrary bytes into lines, once from memory and once from streams, and checks that the
// entries, put back together with the line ends between them, are exactly the input.

#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "core/TStringList.h"
#include "core/TStringStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A deterministic generator, so that a reproducer always gives the same chunk sizes.
class TSplitMix {
public:
    explicit TSplitMix(std::uint64_t Seed) : State_(Seed) {}

    std::uint64_t Next() {
        std::uint64_t Z = (State_ += 0x9e3779b97f4a7c15ULL);
        Z = (Z ^ (Z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        Z = (Z ^ (Z >> 27)) * 0x94d049bb133111ebULL;
        return Z ^ (Z >> 31);
    }

private:
    std::uint64_t State_;
};

std::uint64_t Hash(std::string_view Text) {
    std::uint64_t H = 0xcbf29ce484222325ULL;
    for (const char C : Text)
        H = (H ^ static_cast<unsigned char>(C)) * 0x100000001b3ULL;
    return H;
}

// Hands its bytes out in pieces of random size, as a pipe does, so that line ends fall on every
// kind of boundary between reads.
class TChunkedStream final : public TStream {
public:
    TChunkedStream(std::string_view Data, std::uint64_t Seed) : Data_(Data), Random_(Seed) {}

    std::size_t Read(char* Buffer, std::size_t Count) override {
        // A read of 0 bytes would be taken for the end of the data.
        FuzzCheck(Count > 0, "LoadFromStream asked for 0 bytes");
        std::size_t Got = std::min(Count, Data_.size());
        switch (Random_.Next() % 4) {
        case 0:
            Got = std::min<std::size_t>(Got, 1);
            break;
        case 1:
            Got = std::min<std::size_t>(Got, 1 + Random_.Next() % 16);
            break;
        case 2:
            Got = std::min<std::size_t>(Got, 1 + Random_.Next() % 4096);
            break;
        default:
            break;
        }
        std::copy_n(Data_.data(), Got, Buffer);
        Data_.remove_prefix(Got);
        return Got;
    }

private:
    std::string_view Data_;
    TSplitMix Random_;
};

bool IsLineEnd(char C) {
    return C == '\r' || C == '\n';
}

// Walks Text along the entries: each must be the next bytes of Text, followed by one line end
// (CR LF, CR or LF). Only the last entry may end at the end of Text instead, and then it is not
// empty, since a final line end adds no entry.
void CheckEntries(const TStringList& List, std::string_view Text) {
    std::size_t Pos = 0;
    std::size_t EntryBytes = 0;
    for (std::size_t I = 0; I < List.Count(); ++I) {
        const std::string_view Entry = List[I];
        FuzzCheck(std::none_of(Entry.begin(), Entry.end(), IsLineEnd), "an entry holds CR or LF");
        FuzzCheck(Text.substr(Pos, Entry.size()) == Entry, "an entry is not the next bytes of the input");
        Pos += Entry.size();
        EntryBytes += Entry.size();
        std::size_t LineEnd = 0;
        if (Pos < Text.size() && IsLineEnd(Text[Pos]))
            LineEnd = Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n' ? 2 : 1;
        if (LineEnd == 0)
            FuzzCheck(Pos == Text.size() && I + 1 == List.Count() && !Entry.empty(),
                      "an entry is followed neither by a line end nor, as the last one, by the end");
        Pos += LineEnd;
    }
    FuzzCheck(Pos == Text.size(), "the entries and their line ends stop short of the input's end");
    const auto LineEndBytes = static_cast<std::size_t>(std::count_if(Text.begin(), Text.end(), IsLineEnd));
    FuzzCheck(EntryBytes + LineEndBytes == Text.size(), "entry bytes and line-end bytes miss the input size");
    try {
        (void)List[List.Count()];
        FuzzFail("the index one past the last entry was accepted");
    } catch (const Exception&) {
    }
}

void CheckSame(const TStringList& A, const TStringList& B, const char* What) {
    FuzzCheck(A.Count() == B.Count(), What);
    for (std::size_t I = 0; I < A.Count(); ++I)
        FuzzCheck(A[I] == B[I], What);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const std::uint64_t Seed = Hash(Text);

    TStringList FromText;
    FromText.SetText(Text);
    CheckEntries(FromText, Text);

    // Loading over a list that holds entries replaces them all.
    TStringList FromChunks;
    FromChunks.SetText("stale\r\nentries");
    TChunkedStream Chunks(Text, Seed);
    FromChunks.LoadFromStream(Chunks);
    CheckSame(FromChunks, FromText, "LoadFromStream in random chunks differs from SetText");

    TStringList FromString;
    TStringStream Whole(Text);
    FromString.LoadFromStream(Whole);
    CheckSame(FromString, FromText, "LoadFromStream of a TStringStream differs from SetText");

    // One of the list's own entries, a view into its buffer, set as its new text.
    if (FromText.Count() > 0) {
        const std::string Entry(FromText[Seed % FromText.Count()]);
        TStringList Expected;
        Expected.SetText(Entry);
        FromText.SetText(FromText[Seed % FromText.Count()]);
        CheckSame(FromText, Expected, "SetText of the list's own entry differs from SetText of a copy");
        CheckEntries(FromText, Entry);
    }
    return 0;
}
