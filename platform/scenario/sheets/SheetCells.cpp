/*
 * Stores a row as one record of 32-bit words: the cell count, the end offset of each cell, then
 * the text of all cells run together. Append writes such a record into any word vector, and Own
 * uses it to give a single row its own buffer.
 */
#include "platform/scenario/sheets/SheetCells.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace scenario {

SheetCells::SheetCells(std::initializer_list<std::string_view> cells) {
    Own(std::span<const std::string_view>(cells.begin(), cells.size()));
}

SheetCells::SheetCells(const std::vector<std::string>& cells) {
    std::vector<std::string_view> views(cells.begin(), cells.end());
    Own(views);
}

// A view copies just the pointer and still depends on its block; a row with its own buffer is
// packed anew, since that buffer goes when `other` does.
SheetCells::SheetCells(const SheetCells& other) {
    if (!other.owned_) {
        record_ = other.record_;
        return;
    }
    std::vector<std::string_view> views(other.begin(), other.end());
    Own(views);
}

SheetCells SheetCells::Owned() const {
    SheetCells copy;
    if (!empty()) {
        std::vector<std::string_view> views(begin(), end());
        copy.Own(views);
    }
    return copy;
}

SheetCells& SheetCells::operator=(const SheetCells& other) {
    if (this != &other) *this = SheetCells(other);
    return *this;
}

void SheetCells::Own(std::span<const std::string_view> cells) {
    std::vector<uint32_t> words;
    Append(words, cells);
    owned_ = std::make_unique<uint32_t[]>(words.size());
    std::copy(words.begin(), words.end(), owned_.get());
    record_ = owned_.get();
}

size_t SheetCells::Append(std::vector<uint32_t>& words, std::span<const std::string_view> cells) {
    size_t bytes = 0;
    for (std::string_view cell : cells) bytes += cell.size();
    // Offsets are 32-bit; the readers cap a cell at 128 KiB, so only hand-made rows get here.
    if (bytes > std::numeric_limits<uint32_t>::max() ||
        cells.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("SheetCells: a row's text must stay under 4 GiB");
    // The caller gets an offset, as the resize may move earlier records.
    const size_t at = words.size();
    words.resize(at + RecordWords(cells.size(), bytes));
    uint32_t* record = words.data() + at;
    record[0] = static_cast<uint32_t>(cells.size());
    char* text = reinterpret_cast<char*>(record + 1 + cells.size());
    uint32_t end = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (!cells[i].empty()) std::memcpy(text + end, cells[i].data(), cells[i].size());
        end += static_cast<uint32_t>(cells[i].size());
        // Cells "ab", "" and "cde" store the ends 2, 2 and 5; equal neighbours mark an empty cell.
        record[1 + i] = end;
    }
    return at;
}

}  // namespace scenario
