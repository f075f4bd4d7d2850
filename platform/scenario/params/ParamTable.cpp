/*
 * Keeps a table's rows in a vector and finds one by scanning it; AddRow and the mutable Find both
 * rest on the const Find.
 */
#include "platform/scenario/params/ParamTable.h"

#include <stdexcept>

namespace scenario {

ParamTable::ParamTable(std::string name) : name_(std::move(name)) {
    // Tests name_, since the parameter has already been moved from.
    if (!IsTableName(name_))
        throw std::invalid_argument("table name \"" + name_ + "\" must end in \"{}\"");
}

bool ParamTable::IsTableName(std::string_view name) {
    return name.size() > 2 && name.ends_with("{}");
}

std::string_view ParamTable::BaseName() const {
    // The constructor has checked for the two braces cut here; the view points into name_.
    return std::string_view(name_).substr(0, name_.size() - 2);
}

bool ParamTable::AddRow(std::string key, ParamRow row) {
    if (Find(key) != nullptr) return false;
    rows_.emplace_back(std::move(key), std::move(row));
    return true;
}

const ParamRow* ParamTable::Find(std::string_view key) const {
    for (const Row& row : rows_)
        if (row.first == key) return &row.second;
    return nullptr;
}

ParamRow* ParamTable::Find(std::string_view key) {
    return const_cast<ParamRow*>(std::as_const(*this).Find(key));
}

}  // namespace scenario
