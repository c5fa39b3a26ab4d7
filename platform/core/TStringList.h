#pragma once

#include "core/TStream.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of text lines. The lines of one load share a single buffer, so loading a large
// output costs one pass over it and no allocation per line.
class TStringList {
public:
    // Reads Stream to its end and replaces the entries with its lines. A line ends at LF, at CR,
    // or at CR LF; LF CR is two line ends. Bytes after the last line end make one more entry; a
    // final line end adds no empty entry. Bytes are kept as they are, NUL included.
    void LoadFromStream(TStream& Stream);
    // Replaces the entries with the lines of Text, split as LoadFromStream does.
    void SetText(std::string_view Text);

    [[nodiscard]] std::size_t Count() const { return Ends_.size(); }
    // Entry Index, from 0 to Count() - 1; throws Exception for an index outside.
    [[nodiscard]] std::string_view operator[](std::size_t Index) const;
    void Clear();

private:
    void Split();

    std::string Data_;
    // Where each entry ends in Data_, its line end included; an entry starts where the one before
    // it ends. One offset per line keeps a load of many short lines small.
    std::vector<std::size_t> Ends_;
};
