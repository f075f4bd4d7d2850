/*
 * Packs the cells of all rows into one block of words and keeps each row as a view into it. Both
 * constructors end in Bind, which freezes the block behind a shared pointer.
 */
#include "platform/scenario/sheets/Sheet.h"

#include <utility>

namespace scenario {

Sheet::Sheet(std::string name, std::string file, std::vector<std::string> header,
             std::vector<SheetRow> rows)
    : name_(std::move(name)), file_(std::move(file)), header_(std::move(header)) {
    std::vector<uint32_t> words;
    std::vector<PackedRow> packed;
    packed.reserve(rows.size());
    std::vector<std::string_view> cells;
    for (const SheetRow& row : rows) {
        cells.assign(row.cells.begin(), row.cells.end());
        // A record is kept as an offset, because a later Append may reallocate `words`.
        packed.push_back(PackedRow{row.line, SheetCells::Append(words, cells)});
    }
    Bind(std::move(words), packed);
}

Sheet::Sheet(std::string name, std::string file, std::vector<std::string> header,
             std::vector<uint32_t> words, const std::vector<PackedRow>& rows)
    : name_(std::move(name)), file_(std::move(file)), header_(std::move(header)) {
    Bind(std::move(words), rows);
}

void Sheet::Bind(std::vector<uint32_t> words, const std::vector<PackedRow>& rows) {
    // The rows hold raw pointers into this block, so it is put in its final place before any view
    // is made and stays const afterwards.
    auto block = std::make_shared<const std::vector<uint32_t>>(std::move(words));
    rows_.reserve(rows.size());
    for (const PackedRow& row : rows)
        rows_.push_back(SheetRow{row.line, SheetCells::View(block->data() + row.record)});
    words_ = std::move(block);
}

}  // namespace scenario
