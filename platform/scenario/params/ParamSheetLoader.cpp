/*
 * Turns sheets of text cells into typed parameters and tables declared in params_. A parameter
 * sheet gives one parameter per row; a table sheet gives column types in its first row and keyed
 * records below it. Both kinds go through ParseTypeName and ParseValue. Faults are collected in
 * errors_ with their sheet line and loading goes on with the next row, column or cell where it
 * can. Names that fail a check are mostly passed to NoteRefused as well.
 */
#include "platform/scenario/params/ParamSheetLoader.h"

#include "platform/scenario/sheets/SheetHeader.h"
#include "platform/scenario/sheets/TextUtil.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace scenario {

namespace {

std::string_view Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t");
    // An all-blank cell must leave here, since substr throws when its start is npos.
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

bool IsBlank(const SheetRow& row) {
    for (std::string_view cell : row.cells)
        if (!Trim(cell).empty()) return false;
    return true;
}

bool IsComment(std::string_view firstCell) {
    return Trim(firstCell).starts_with("//");
}

constexpr std::string_view kTypeChoices = " (Int, Float, Bool or String)";

}  // namespace

// Type names are case-sensitive, unlike the boolean values in ParseValue: "int" is refused while
// "TRUE" is accepted.
std::optional<ParamType> ParamSheetLoader::ParseTypeName(std::string_view text) {
    text = Trim(text);
    if (text == "Int") return ParamType::Int;
    if (text == "Float") return ParamType::Float;
    if (text == "Bool") return ParamType::Bool;
    if (text == "String") return ParamType::String;
    return std::nullopt;
}

// String cells keep their text untrimmed, blanks included. For the other types a blank cell gives
// 0, 0.0 or false, so an empty value is not an error. The error text is written only on failure.
std::optional<ParamValue> ParamSheetLoader::ParseValue(std::string_view text, ParamType type,
                                                       std::string& error) {
    if (type == ParamType::String) return ParamValue(text);
    const std::string_view t = Trim(text);
    switch (type) {
        case ParamType::Int: {
            if (t.empty()) return ParamValue(0);
            int32_t v = 0;
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (ec == std::errc::result_out_of_range) {
                error = Quoted(text) + " is out of the integer range";
                return std::nullopt;
            }
            // The whole cell must be consumed: "12abc" parses 12 but stops early and is refused.
            // from_chars takes no leading plus, so "+5" is refused too.
            if (ec != std::errc() || end != t.data() + t.size()) break;
            return ParamValue(v);
        }
        case ParamType::Float: {
            if (t.empty()) return ParamValue(0.0f);
            float v = 0;
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // from_chars accepts "inf" and "nan", hence the isfinite test. A value too large for a
            // float, such as 1e99, also ends in the "is not a float" text.
            if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) break;
            return ParamValue(v);
        }
        case ParamType::Bool:
            if (t.empty() || EqualsIgnoreAsciiCase(t, "false")) return ParamValue(false);
            if (EqualsIgnoreAsciiCase(t, "true")) return ParamValue(true);
            error = Quoted(text) + " is not a boolean (true or false)";
            return std::nullopt;
        case ParamType::String:
            break;
    }
    error = Quoted(text) + " is not " + (type == ParamType::Int ? "an integer" : "a float");
    return std::nullopt;
}

void ParamSheetLoader::AddParameterSheet(const Sheet& sheet) {
    const auto label = sheet.Column("Label");
    const auto type = sheet.Column("Type");
    const auto value = sheet.Column("Value");
    const auto fileType = sheet.Column("FileType");
    const std::vector<SheetHeader::Fault> faults =
        SheetHeader::Check(sheet, {"Label", "Type"}, {"Value", "FileType"});
    // A fault in a required column drops the whole sheet; one in an optional column only loses
    // that column.
    const bool skipped = SheetHeader::AnyRequired(faults);
    std::optional<size_t> labels = label;
    for (const SheetHeader::Fault& fault : faults) {
        errors_.push_back(sheet.ErrorAt(
            1, fault.text + (skipped ? "; the sheet is skipped" : "; the column is not read")));
        // A faulty Label header may still point at a cell; that column then supplies the names
        // noted below.
        if (fault.name == "Label" && fault.cell) labels = fault.cell;
    }
    if (skipped) {
        // The rows that use these names are not reported again.
        for (const SheetRow& row : sheet.Rows())
            if (std::string_view name = Trim(row.Cell(labels)); !name.empty() && !IsComment(name))
                params_.NoteRefused(std::string(name));
        return;
    }
    for (const SheetRow& row : sheet.Rows()) {
        // Only the Label cell decides whether a row is a comment; a row with an empty label but
        // other filled cells is an error.
        if (IsBlank(row) || IsComment(row.Cell(label))) continue;
        const std::string_view name = Trim(row.Cell(label));
        if (name.empty()) {
            errors_.push_back(sheet.ErrorAt(row.line, "row without a label"));
            continue;
        }
        const std::string prefix = Quoted(name) + ": ";
        const auto parsedType = ParseTypeName(row.Cell(type));
        if (!parsedType) {
            errors_.push_back(
                sheet.ErrorAt(row.line, prefix + "unknown type " + Quoted(row.Cell(type)) +
                                            std::string(kTypeChoices) + "; parameter skipped"));
            params_.NoteRefused(std::string(name));
            continue;
        }
        ParamFile file = ParamFile::Default;
        const std::string_view fileText = Trim(row.Cell(fileType));
        if (fileText == "System") {
            // A blank file type means the same as "Default"; any other text drops the parameter
            // instead of guessing where it is stored.
            file = ParamFile::System;
        } else if (!fileText.empty() && fileText != "Default") {
            errors_.push_back(sheet.ErrorAt(row.line, prefix + "unknown file type " +
                                                          Quoted(fileText) +
                                                          " (Default or System); parameter "
                                                          "skipped"));
            params_.NoteRefused(std::string(name));
            continue;
        }
        std::string error;
        std::optional<ParamValue> parsed = ParseValue(row.Cell(value), *parsedType, error);
        if (!parsed) {
            errors_.push_back(sheet.ErrorAt(row.line, prefix + error + "; parameter skipped"));
            params_.NoteRefused(std::string(name));
            continue;
        }
        if (!params_.Declare(ParamDeclaration{std::string(name), std::move(*parsed), file}, error))
            errors_.push_back(sheet.ErrorAt(row.line, error));
    }
}

void ParamSheetLoader::AddTableSheet(const Sheet& sheet, ParamFile file) {
    const std::vector<std::string>& header = sheet.Header();
    // A sheet whose name is not already a table name gets "{}" appended. This is worked out before
    // the checks so that a sheet refused early can be noted under its table name.
    const std::string tableName =
        ParamTable::IsTableName(sheet.Name()) ? sheet.Name() : sheet.Name() + "{}";
    if (header.empty() || Trim(header[0]).empty()) {
        errors_.push_back(sheet.ErrorAt(1, "table sheet has no key column"));
        params_.NoteRefused(tableName);
        return;
    }
    if (sheet.Rows().empty()) {
        errors_.push_back(sheet.ErrorAt(1, "table sheet has no type row"));
        params_.NoteRefused(tableName);
        return;
    }
    // Nothing is noted as refused here, since there is no usable name to note.
    if (!ParamTable::IsTableName(tableName)) {
        errors_.push_back(sheet.ErrorAt(1, "table sheet has no name"));
        return;
    }

    struct Column {
        // Position in the sheet, kept because skipped columns leave gaps: if the column at 2 is
        // dropped, the kept ones are still read from 1 and 3.
        size_t index;
        std::string name;
        ParamType type;
    };
    const SheetRow& typeRow = sheet.Rows().front();
    std::vector<Column> columns;
    // The views point into the sheet's header strings, which must stay unchanged while the set is
    // in use.
    std::unordered_set<std::string_view> named;  // a wide header must not cost its square
    // Column 0 holds the row keys, so value columns start at 1.
    for (size_t i = 1; i < header.size(); ++i) {
        const std::string_view name = Trim(header[i]);
        const std::string_view typeText = Trim(typeRow.Cell(i));
        if (name.empty()) {
            // Spreadsheet programs leave empty trailing columns; only a typed one is a fault.
            if (!typeText.empty())
                errors_.push_back(sheet.ErrorAt(
                    1, "column " + std::to_string(i + 1) + " has a type but no name; skipped"));
            continue;
        }
        // Only accepted columns are in the set, so a second "Price" is still read when the first
        // was dropped for an unknown type.
        if (named.contains(name)) {
            errors_.push_back(sheet.ErrorAt(
                1, "column " + Quoted(name) + " appears twice; the second is skipped"));
            continue;
        }
        const auto type = ParseTypeName(typeText);
        if (!type) {
            errors_.push_back(sheet.ErrorAt(
                typeRow.line, "column " + Quoted(name) + ": unknown type " + Quoted(typeText) +
                                  std::string(kTypeChoices) + "; column skipped"));
            params_.NoteRefused(tableName + "." + std::string(name));
            continue;
        }
        columns.push_back(Column{i, std::string(name), *type});
        named.insert(name);
    }

    ParamTable table(tableName);
    std::unordered_map<std::string, int> firstLine;
    // Row 0 is the type row read above.
    for (size_t r = 1; r < sheet.Rows().size(); ++r) {
        const SheetRow& row = sheet.Rows()[r];
        if (IsBlank(row) || IsComment(row.Cell(0))) continue;
        const std::string key(Trim(row.Cell(0)));
        if (key.empty()) {
            errors_.push_back(sheet.ErrorAt(row.line, "row without a key; row skipped"));
            continue;
        }
        // Cell addresses put the key between brackets, as in CostumeTbl[Dress01].IsReleased, so a
        // key holding one would make the address ambiguous.
        if (key.find_first_of("[]") != std::string::npos) {
            errors_.push_back(sheet.ErrorAt(
                row.line, "row key " + Quoted(key) + " holds a bracket; row skipped"));
            continue;
        }
        if (auto it = firstLine.find(key); it != firstLine.end()) {
            errors_.push_back(sheet.ErrorAt(
                row.line, "row key " + Quoted(key) + " is used twice (first at line " +
                              std::to_string(it->second) + "); row skipped"));
            continue;
        }
        // Recorded before the cells are parsed, so a row with bad cells still owns its key and a
        // later duplicate is reported against its line.
        firstLine.emplace(key, row.line);
        ParamRow cells;
        for (const Column& column : columns) {
            std::string error;
            std::optional<ParamValue> v = ParseValue(row.Cell(column.index), column.type, error);
            if (!v) {
                errors_.push_back(
                    sheet.ErrorAt(row.line, "column " + Quoted(column.name) + ": " + error));
                // A bad cell costs only itself: "abc" in an Int column is reported and stored as
                // 0. Empty text parses for every type, so the value is always present below.
                v = ParseValue("", column.type, error);
            }
            cells.Set(column.name, std::move(*v));
        }
        (void)table.AddRow(key, std::move(cells));  // keys were checked above
    }
    std::string error;
    if (!params_.DeclareTable(std::move(table), file, error)) {
        errors_.push_back(sheet.ErrorAt(1, error));
        // The table has been moved from, hence the separate tableName. If a table of that name is
        // already in the store, the name still resolves and must not be marked refused.
        if (!params_.FindTable(tableName)) params_.NoteRefused(tableName);
    }
}

}  // namespace scenario
