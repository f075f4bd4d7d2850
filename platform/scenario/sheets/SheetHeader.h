#pragma once
// Checks a sheet's header against the column names its reader looks up, so that a typo in
// one header cell is one error there instead of a fault on every row below it.
//
//   auto faults = scenario::SheetHeader::Check(sheet, {"Label", "Type"}, {"Value", "FileType"});
//   for (const auto& fault : faults) errors.push_back(sheet.ErrorAt(1, fault.text));
//   // "header cell 2 'Tpye' is not a column name (did you mean 'Type'?)"
//
// A header cell that is no known name but close to one the header lacks (by edit distance,
// engine::NameSuggestion) is taken for a misspelling of it; a required name the header lacks
// without such a cell is reported as missing. Other unknown cells are an author's own columns
// (notes, translations) and are left alone. Faults are in header order, missing names last.
// Not supported: telling which row the header is on (the readers name line 1).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

class SheetHeader {
public:
    struct Fault {
        std::string name;  // the known column it is about
        bool required = false;
        std::optional<size_t> cell;  // the misspelled header cell (0-based), if any
        std::string text;  // "header cell 1 'Comand' ..." or "the header has no column 'X'"
    };

    static std::vector<Fault> Check(const Sheet& sheet,
                                    const std::vector<std::string_view>& required,
                                    const std::vector<std::string_view>& optional = {});
    // Whether a fault of `faults` is about a required column.
    static bool AnyRequired(const std::vector<Fault>& faults);
};

}  // namespace scenario
