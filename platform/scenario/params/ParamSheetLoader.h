#pragma once
// Builds the parameter store from the authored sheets: the parameter sheet (one parameter a
// row) and the table sheets (one table each). Errors are collected as "file:line: message"
// texts; the row or cell at fault is skipped and the rest still loads.
//
//   scenario::ParamSheetLoader loader;
//   loader.AddParameterSheet(paramSheet);             // Label, Type, Value, FileType
//   loader.AddTableSheet(costumeSheet, ParamFile::Default);
//   for (const std::string& e : loader.Errors()) engine::Log::Error(e);
//   scenario::ScenarioParams params = loader.Take();
//
// Parameter sheet: Type is Int, Float, Bool or String; an empty Value is the type's zero
// (0, 0, false, empty text); FileType is Default (the per-save file, also when empty) or
// System. Table sheet "CostumeTbl" gives the table "CostumeTbl{}": the header names the
// columns, the first data row gives their types, the first column holds the row keys (it is
// not a cell of the row). A table cell that does not parse keeps the type's zero so the row
// stays whole. Rows whose first cell starts with "//" are comments; empty rows are skipped.
// Bool cells read true/false in any letter case; numbers may have surrounding blanks.
// Not supported: expressions or references in default values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/params/ParamValue.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

class ParamSheetLoader {
public:
    void AddParameterSheet(const Sheet& sheet);
    // `file` is where the table's cells are saved; the manifest decides it.
    void AddTableSheet(const Sheet& sheet, ParamFile file);

    const std::vector<std::string>& Errors() const { return errors_; }
    const ScenarioParams& Params() const { return params_; }
    ScenarioParams Take() { return std::move(params_); }

    // "Int", "Float", "Bool", "String"; nullopt for anything else.
    static std::optional<ParamType> ParseTypeName(std::string_view text);
    // The cell text as a value of `type`, or nullopt with `error` set ("\"abc\" is not an
    // integer").
    static std::optional<ParamValue> ParseValue(std::string_view text, ParamType type,
                                                std::string& error);

private:
    ScenarioParams params_;
    std::vector<std::string> errors_;
};

}  // namespace scenario
