#pragma once
// A structured table of the parameter store: a name ending in "{}" ("CostumeTbl{}") and
// rows in the authored order, each a row key and a ParamRow. A cell is addressed elsewhere
// as BaseName() + "[" + key + "]." + column, e.g. "CostumeTbl[Dress01].IsReleased".
//
//   scenario::ParamTable table("TipsTbl{}");
//   table.AddRow("Tip01", scenario::ParamRow{{"Text", "..."}});
//   if (const ParamRow* row = table.Find("Tip01")) ...
//
// Row keys are unique: a second row with the same key is refused. Lookup is a scan (tables
// hold tens to a few hundred rows); no removal of rows.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scenario/params/ParamRow.h"

namespace scenario {

class ParamTable {
public:
    using Row = std::pair<std::string, ParamRow>;

    // Throws std::invalid_argument unless IsTableName(name).
    explicit ParamTable(std::string name);
    static bool IsTableName(std::string_view name);

    const std::string& Name() const { return name_; }
    // The name without the braces, as cell addresses use it.
    std::string_view BaseName() const;

    // False (and nothing added) when the key is already taken.
    [[nodiscard]] bool AddRow(std::string key, ParamRow row);

    const ParamRow* Find(std::string_view key) const;
    ParamRow* Find(std::string_view key);

    const std::vector<Row>& Rows() const { return rows_; }
    std::size_t Size() const { return rows_.size(); }
    bool Empty() const { return rows_.empty(); }

private:
    std::string name_;
    std::vector<Row> rows_;
};

}  // namespace scenario
