#include "core/TStringList.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;
// A buffer that fills up grows to four times its size, not two: a large output is then copied
// less often on its way in, and each copy lands on memory fresh from the system, whose page
// faults cost more than the copy. Capacity that is never written costs address space, no memory.
constexpr std::size_t GrowthFactor = 4;
constexpr std::size_t ProbeSize = 4096;
// The line ends found in the first SampleSize bytes of a larger text tell how many entries to make
// room for, so that a brand-new list does not grow its entries twenty times over.
constexpr std::size_t SampleSize = 64 * 1024;

bool IsLineEnd(char C) {
    return C == '\n' || C == '\r';
}

// Line ends are searched a block at a time. LineEndMask(Text) has a bit set for each byte of the
// block at Text that is LF or CR, in the order of the bytes; byte I is bit I * BitsPerByte.
#if defined(__SSE2__)
constexpr std::size_t BlockSize = 64;
constexpr int BitsPerByte = 1;

// The bytes of the 16 at Text that are LF or CR, as all-ones bytes.
__m128i LineEnds16(const char* Text) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text));
    return _mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('\n')),
                        _mm_cmpeq_epi8(Bytes, _mm_set1_epi8('\r')));
}

std::uint64_t Bits16(__m128i LineEnds, int Shift) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(LineEnds))) << Shift;
}

// A block without any line end, the common case in long lines, costs four compares and one test.
// Written out by hand: the compiler keeps the four parts in registers only then.
std::uint64_t LineEndMask(const char* Text) {
    const __m128i H0 = LineEnds16(Text);
    const __m128i H1 = LineEnds16(Text + 16);
    const __m128i H2 = LineEnds16(Text + 32);
    const __m128i H3 = LineEnds16(Text + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(H0, H1), _mm_or_si128(H2, H3))) == 0)
        return 0;
    return Bits16(H0, 0) | Bits16(H1, 16) | Bits16(H2, 32) | Bits16(H3, 48);
}
#else
// Without SSE2 (32-bit ARM, say), eight bytes at a time in one integer.
constexpr std::size_t BlockSize = 8;
constexpr int BitsPerByte = 8;

constexpr std::uint64_t EachByte(unsigned char Byte) {
    return 0x0101010101010101ULL * Byte;
}

// The top bit of each byte of Word that is zero, and nothing else. Unlike the shorter
// (Word - 0x01..) & ~Word form this has no false hits above a zero byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t Word) {
    constexpr std::uint64_t Low7 = EachByte(0x7f);
    return ~(((Word & Low7) + Low7) | Word | Low7);
}

std::uint64_t LineEndMask(const char* Text) {
    std::uint64_t Word;
    std::memcpy(&Word, Text, sizeof Word);
    if constexpr (std::endian::native == std::endian::big)
        Word = __builtin_bswap64(Word);
    return ZeroBytes(Word ^ EachByte('\n')) | ZeroBytes(Word ^ EachByte('\r'));
}
#endif

} // namespace

void TStringList::LoadFromStream(TStream& Stream) {
    // The bytes go straight into Data_, whose memory is reused from the load before; a stream that
    // fails halfway leaves the list empty.
    Clear();
    try {
        if (Data_.capacity() < ReadChunk)
            Data_.reserve(ReadChunk);
        for (;;) {
            const std::size_t Size = Data_.size();
            if (Size == Data_.capacity()) {
                // Full: a small read first, so that a stream that ends right here costs no growth.
                char Probe[ProbeSize];
                const std::size_t Got = Stream.Read(Probe, sizeof Probe);
                if (Got == 0)
                    break;
                if (Data_.capacity() <= Data_.max_size() / GrowthFactor)
                    Data_.reserve(GrowthFactor * Data_.capacity());
                Data_.append(Probe, Got);
                continue;
            }
            // Resizing fills what it adds with zeros; a chunk at a time keeps that close to the data.
            const std::size_t Room = std::min(Data_.capacity() - Size, ReadChunk);
            Data_.resize(Size + Room);
            const std::size_t Got = Stream.Read(Data_.data() + Size, Room);
            Data_.resize(Size + Got);
            if (Got == 0)
                break;
        }
    } catch (...) {
        Clear();
        throw;
    }
    Split();
}

void TStringList::SetText(std::string_view Text) {
    const char* const Own = Data_.data();
    try {
        if (std::less_equal<>()(Own, Text.data()) && std::less<>()(Text.data(), Own + Data_.size())) {
            // Text is part of our own buffer: copied out before the buffer is overwritten.
            TText Copy(Text);
            Data_ = std::move(Copy);
        } else {
            Data_.assign(Text);
        }
    } catch (...) {
        // Out of memory while the text is copied in: empty, as after a failed read.
        Clear();
        throw;
    }
    Split();
}

std::string_view TStringList::operator[](std::size_t Index) const {
    if (Index >= Ends_.size())
        throw Exception("List index (" + std::to_string(Index) + ") out of bounds");
    const std::size_t Start = Index == 0 ? 0 : Ends_[Index - 1];
    std::size_t End = Ends_[Index];
    // An entry holds no CR or LF of its own, so what it ends with is its line end: LF, CR or CR LF.
    if (End > Start && Data_[End - 1] == '\n')
        --End;
    if (End > Start && Data_[End - 1] == '\r')
        --End;
    return std::string_view(Data_).substr(Start, End - Start);
}

void TStringList::Clear() {
    // Both keep their memory for the next load.
    Data_.clear();
    Ends_.clear();
}

void TStringList::Split() {
    // Ends_ keeps its capacity, so loading a list again allocates nothing for its entries.
    Ends_.clear();
    const char* const Text = Data_.data();
    const std::size_t Size = Data_.size();
    // Set after a CR: an LF right there completes that line end instead of making another.
    std::size_t PairedLf = std::string::npos;
    const auto LineEnd = [&](std::size_t At) {
        if (At == PairedLf && Text[At] == '\n') {
            Ends_.back() = At + 1;
            return;
        }
        Ends_.push_back(At + 1);
        if (Text[At] == '\r')
            PairedLf = At + 1;
    };
    // Whole blocks from At up to Stop; returns where the first block not searched starts.
    const auto SearchBlocks = [&](std::size_t At, std::size_t Stop) {
        for (; Stop - At >= BlockSize; At += BlockSize) {
            for (std::uint64_t Mask = LineEndMask(Text + At); Mask != 0; Mask &= Mask - 1)
                LineEnd(At + static_cast<std::size_t>(std::countr_zero(Mask) / BitsPerByte));
        }
        return At;
    };
    // Memory running out here leaves the entries found so far, each one whole: a growth that fails
    // leaves Ends_ as it was.
    std::size_t At = SearchBlocks(0, std::min(Size, SampleSize));
    if (At > 0 && At < Size) {
        // An eighth more than the sample suggests, but never more than one entry per four bytes:
        // a guess too small costs a growth, one too large only address space.
        const double Expected = static_cast<double>(Ends_.size()) * static_cast<double>(Size) /
                                static_cast<double>(At) * 9.0 / 8.0;
        Ends_.reserve(static_cast<std::size_t>(std::min(Expected, static_cast<double>(Size / 4))));
    }
    At = SearchBlocks(At, Size);
    for (; At < Size; ++At) {
        if (IsLineEnd(Text[At]))
            LineEnd(At);
    }
    if (Size > (Ends_.empty() ? 0 : Ends_.back()))
        Ends_.push_back(Size);
}
