/*
 * Keeps the cells in a vector and looks columns up by exact name; every write goes through Set,
 * whose Find call keeps column names unique.
 */
#include "platform/scenario/params/ParamRow.h"

#include <stdexcept>

namespace scenario {

ParamRow::ParamRow(std::initializer_list<Cell> cells) {
    // Through Set, so a repeated column keeps one cell.
    for (const Cell& cell : cells) Set(cell.first, cell.second);
}

void ParamRow::Set(std::string_view column, ParamValue value) {
    if (ParamValue* existing = Find(column)) {
        *existing = std::move(value);
        return;
    }
    cells_.emplace_back(std::string(column), std::move(value));
}

const ParamValue* ParamRow::Find(std::string_view column) const {
    for (const Cell& cell : cells_)
        if (cell.first == column) return &cell.second;
    return nullptr;
}

ParamValue* ParamRow::Find(std::string_view column) {
    // as_const picks the const overload; without it this function would call itself forever.
    return const_cast<ParamValue*>(std::as_const(*this).Find(column));
}

const ParamValue& ParamRow::Get(std::string_view column) const {
    if (const ParamValue* v = Find(column)) return *v;
    throw std::out_of_range("no column \"" + std::string(column) + "\" in the row");
}

}  // namespace scenario
