#pragma once
// One row of a scenario sheet as the commands read it: the command name, Arg1..Arg6, Text,
// Voice and PageCtrl, and where the row came from (sheet name, file, line) for error texts.
//
//   scenario::CommandRow row(sheet, sheet.Rows()[0]);
//   int count = row.ParseCell<int>("Arg1");              // CommandRowError when empty
//   float fade = row.ParseCellOptional<float>("Arg2", 0.5f);
//   std::string label = row.ParseLabel("Arg3");           // "*Start" and "Start" -> "Start"
//
// A parse error throws CommandRowError whose what() is "file:line: message"; the parser
// catches it, reports it and skips the row. Only the columns above are read; a sheet's other
// columns read as empty. A row views its sheet's cells and keeps their block alive, so a
// command may outlive the Sheet object. Not supported: numbers with thousands separators or
// units.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

class CommandRowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandRow {
public:
    // The sheet's column places, resolved once per sheet so that building rows never scans
    // the header.
    struct Columns {
        std::optional<size_t> command;
        std::array<std::optional<size_t>, 6> args;
        std::optional<size_t> text;
        std::optional<size_t> voice;
        std::optional<size_t> pageCtrl;
    };
    static constexpr size_t kSlots = 10;  // Command, Arg1..Arg6, Text, Voice, PageCtrl
    // What the rows of one sheet share: where they come from, the places of the columns
    // above, and the sheet's block of cells, which the rows view instead of copying.
    struct Origin {
        std::string sheetName;
        std::string file;
        // Column places; a missing column reads past the end of every row.
        std::array<size_t, kSlots> slots = [] {
            std::array<size_t, kSlots> none;
            none.fill(SIZE_MAX);
            return none;
        }();
        std::shared_ptr<const std::vector<uint32_t>> block;

        bool Holds(const SheetCells& cells) const;
    };

    static Columns ResolveColumns(const Sheet& sheet);
    static std::shared_ptr<const Origin> OriginOf(const Sheet& sheet);

    CommandRow() = default;
    CommandRow(const Sheet& sheet, const SheetRow& row);
    // `row` is a row of the origin's sheet (viewed) or any other row (copied).
    CommandRow(std::shared_ptr<const Origin> origin, const SheetRow& row);

    std::string_view Command() const { return Slot(0); }
    std::string_view Arg(int index) const;  // 1..6
    std::string_view Text() const { return Slot(7); }
    std::string_view Voice() const { return Slot(8); }
    std::string_view PageCtrl() const { return Slot(9); }
    // A cell by its column name ("Arg1", "Text", ...); empty for any other name.
    std::string_view Cell(std::string_view column) const;
    bool IsEmpty(std::string_view column) const { return Cell(column).empty(); }

    const std::string& SheetName() const;
    const std::string& File() const;
    int Line() const { return line_; }
    // "file:line: message".
    std::string ErrorAt(std::string_view message) const;

    // T is int, float, bool or std::string. Throws CommandRowError naming the column.
    template <typename T>
    T ParseCell(std::string_view column) const;
    template <typename T>
    T ParseCellOptional(std::string_view column, T defaultValue) const {
        if (IsEmpty(column)) return defaultValue;
        return ParseCell<T>(column);
    }
    // "*Name" or "Name" -> "Name"; empty or malformed is an error.
    std::string ParseLabel(std::string_view column) const;
    // Empty text for an empty cell; malformed is an error.
    std::string ParseLabelOptional(std::string_view column) const;

    // The slots read so far (bit 0 Command, 1..6 Arg1..Arg6, 7 Text, 8 Voice, 9 PageCtrl),
    // by any means: Arg, Cell, IsEmpty, ParseCell... A copy starts with the original's, and
    // the parser notes the reads of a command's construction on the command's own row, so a
    // command's Row() tells every cell it has read. For keeping the registrations' cells
    // true (see CommandRegistration).
    uint16_t ReadSlots() const { return reads_; }
    void NoteReads(uint16_t slots) const { reads_ |= slots; }
    static std::string_view SlotColumn(size_t slot);

    // The label in `text` ("*Name" or "Name" -> "Name"), or nullopt when there is none.
    static std::optional<std::string_view> LabelText(std::string_view text);

private:
    [[noreturn]] void Fail(std::string_view column, std::string_view message) const;

    std::string_view Slot(size_t slot) const {
        reads_ |= static_cast<uint16_t>(1u << slot);
        return origin_ ? cells_.At(origin_->slots[slot]) : std::string_view{};
    }

    // A command keeps its row: views into the sheet's block, so a story of 100,000 rows
    // holds its text once.
    std::shared_ptr<const Origin> origin_;
    SheetCells cells_;
    int line_ = 0;
    mutable uint16_t reads_ = 0;
};

template <>
int CommandRow::ParseCell<int>(std::string_view column) const;
template <>
float CommandRow::ParseCell<float>(std::string_view column) const;
template <>
bool CommandRow::ParseCell<bool>(std::string_view column) const;
template <>
std::string CommandRow::ParseCell<std::string>(std::string_view column) const;

}  // namespace scenario
