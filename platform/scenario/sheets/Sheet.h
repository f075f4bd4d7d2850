#pragma once
// One authored sheet as read from its CSV file: a header row naming the columns, then the
// data rows, each with the file line it started on (a quoted cell may span lines).
//
//   const Sheet& story = ...;
//   for (const SheetRow& row : story.Rows())
//       if (row.Cell(story.Column("Command")) == "Jump") ...
//
// Column lookup is by exact header text; a row shorter than the header reads its missing
// cells as empty. Errors found while reading are kept as "file:line: message" texts;
// the rows that could be read are still there. All rows' cells live in one block that
// copies of the sheet share (SheetCells), so copying a sheet copies no text. Not
// supported: changing a sheet's cells after it is made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/sheets/SheetCells.h"

namespace scenario {

struct SheetRow {
    int line = 0;  // 1-based line of the file where the row starts
    SheetCells cells;

    // The cell at `column`, or empty text when the row is shorter or there is no column.
    std::string_view Cell(std::optional<size_t> column) const {
        return column ? cells.At(*column) : std::string_view{};
    }
};

class Sheet {
public:
    // Where one row's record starts in a packed block (SheetCells::Append).
    struct PackedRow {
        int line = 0;
        size_t record = 0;
    };

    Sheet() = default;
    // Rows written by hand: their cells are packed into the sheet's block.
    Sheet(std::string name, std::string file, std::vector<std::string> header,
          std::vector<SheetRow> rows);
    // Rows packed already (the readers): `rows` name their records in `words`.
    Sheet(std::string name, std::string file, std::vector<std::string> header,
          std::vector<uint32_t> words, const std::vector<PackedRow>& rows);

    // The sheet's name (its file name without folder and extension, e.g. "story").
    const std::string& Name() const { return name_; }
    // The file as error texts name it, relative to the data folder ("sheets/story.csv").
    const std::string& File() const { return file_; }
    const std::vector<std::string>& Header() const { return header_; }
    const std::vector<SheetRow>& Rows() const { return rows_; }
    std::optional<size_t> Column(std::string_view name) const {
        for (size_t i = 0; i < header_.size(); ++i)
            if (header_[i] == name) return i;
        return std::nullopt;
    }

    // The block the rows' cells point into; holding it keeps views of them valid after the
    // sheet is gone.
    const std::shared_ptr<const std::vector<uint32_t>>& Block() const { return words_; }

    // "file:line: message".
    std::string ErrorAt(int line, std::string_view message) const {
        return file_ + ":" + std::to_string(line) + ": " + std::string(message);
    }

private:
    void Bind(std::vector<uint32_t> words, const std::vector<PackedRow>& rows);

    std::string name_;
    std::string file_;
    std::vector<std::string> header_;
    std::vector<SheetRow> rows_;
    std::shared_ptr<const std::vector<uint32_t>> words_;
};

}  // namespace scenario
