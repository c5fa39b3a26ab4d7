#pragma once

#include "core/TStream.h"
#include "core/TSystemCalls.h"

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of text lines. The lines of one load share a single buffer, so loading a large
// output costs one pass over it and no allocation per line. The buffers' memory comes from
// TSystemCalls::Current().Allocate.
class TStringList {
public:
    // Reads Stream to its end and replaces the entries with its lines. A line ends at LF, at CR,
    // or at CR LF; LF CR is two line ends. Bytes after the last line end make one more entry; a
    // final line end adds no empty entry. Bytes are kept as they are, NUL included.
    // When memory runs out the exception reaches the caller: while reading, the list is left
    // empty; while splitting, it keeps the entries found before that point.
    void LoadFromStream(TStream& Stream);
    // Replaces the entries with the lines of Text, split as LoadFromStream does, and runs out of
    // memory as it does.
    void SetText(std::string_view Text);

    [[nodiscard]] std::size_t Count() const { return Ends_.size(); }
    // Entry Index, from 0 to Count() - 1; throws Exception for an index outside.
    [[nodiscard]] std::string_view operator[](std::size_t Index) const;
    void Clear();

private:
    // Hands the buffers' memory requests to the system-call seam, so that a test can let them fail.
    template <class T> class TBufferAllocator {
    public:
        using value_type = T;
        TBufferAllocator() = default;
        template <class U> TBufferAllocator(const TBufferAllocator<U>& /*Other*/) {}
        T* allocate(std::size_t Count) {
            if (Count > static_cast<std::size_t>(-1) / sizeof(T))
                throw std::bad_array_new_length();
            return static_cast<T*>(TSystemCalls::Current().Allocate(Count * sizeof(T)));
        }
        void deallocate(T* Block, std::size_t /*Count*/) noexcept { ::operator delete(Block); }
        friend bool operator==(TBufferAllocator /*A*/, TBufferAllocator /*B*/) { return true; }
    };
    using TText = std::basic_string<char, std::char_traits<char>, TBufferAllocator<char>>;

    void Split();

    TText Data_;
    // Where each entry ends in Data_, its line end included; an entry starts where the one before
    // it ends. One offset per line keeps a load of many short lines small.
    std::vector<std::size_t, TBufferAllocator<std::size_t>> Ends_;
};
