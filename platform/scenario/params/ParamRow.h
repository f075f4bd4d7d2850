#pragma once
// One row of a parameter table: column name to value, in the column order of the sheet.
//
//   scenario::ParamRow row;
//   row.Set("Path", "Cloth/Dress01.png");
//   row.Set("IsReleased", false);
//   if (const ParamValue* v = row.Find("IsReleased")) v->AsBool();
//   row.Get("Price");  // throws std::out_of_range naming the column
//
// Rows are a handful of columns, so lookup is a scan; there is no removal of a column.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scenario/params/ParamValue.h"

namespace scenario {

class ParamRow {
public:
    using Cell = std::pair<std::string, ParamValue>;

    ParamRow() = default;
    ParamRow(std::initializer_list<Cell> cells);

    // Replaces the value of an existing column (keeping its place) or appends a new one.
    void Set(std::string_view column, ParamValue value);

    const ParamValue* Find(std::string_view column) const;
    ParamValue* Find(std::string_view column);
    bool Contains(std::string_view column) const { return Find(column) != nullptr; }
    const ParamValue& Get(std::string_view column) const;

    const std::vector<Cell>& Cells() const { return cells_; }
    std::size_t Size() const { return cells_.size(); }
    bool Empty() const { return cells_.empty(); }

    bool operator==(const ParamRow&) const = default;

private:
    std::vector<Cell> cells_;
};

}  // namespace scenario
