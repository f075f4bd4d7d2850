#include "platform/scenario/saves/SavedPlace.h"

#include <optional>

#include "platform/scenario/commands/CommandRow.h"

namespace scenario {

namespace {

bool IsLabelRow(const SheetRow& row, std::optional<size_t> column) {
    std::string_view cell = row.Cell(column);
    return !cell.empty() && cell.front() == '*' && CommandRow::LabelText(cell).has_value();
}

}  // namespace

bool SavedPlace::FitsEditedSheet(const Sheet& sheet, std::string_view label, uint32_t rowOffset) {
    const std::optional<size_t> column = sheet.Column("Command");
    const std::vector<SheetRow>& rows = sheet.Rows();
    size_t first = 0;  // the first of the label's own rows
    size_t target = 0;
    if (label.empty()) {
        if (rowOffset == 0) return true;
        target = rowOffset - 1;
    } else {
        std::optional<size_t> labelRow;
        for (size_t i = 0; i < rows.size() && !labelRow; ++i)
            if (IsLabelRow(rows[i], column) && CommandRow::LabelText(rows[i].Cell(column)) == label)
                labelRow = i;
        // The label moved to another sheet: the engine plays from it, which is the same place
        // only for a save made on the label itself.
        if (!labelRow) return rowOffset == 0;
        first = *labelRow + 1;
        target = *labelRow + rowOffset;
    }
    // The sheet's own end command sits one past its last row.
    if (target > rows.size()) return false;
    for (size_t i = first; i < target; ++i)
        if (IsLabelRow(rows[i], column)) return false;
    return true;
}

}  // namespace scenario
