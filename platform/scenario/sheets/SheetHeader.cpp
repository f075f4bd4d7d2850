/*
 * Pairs header cells that are no known column name with the known names the header lacks, then
 * reports the required names still unaccounted for. Two lists carry the work: `lacking` holds the
 * names the sheet did not find, and `meant` those an earlier cell was already taken for, so no two
 * cells are taken for the same name.
 */
#include "platform/scenario/sheets/SheetHeader.h"

#include <algorithm>

#include "platform/engine/NameSuggestion.h"

namespace scenario {

std::vector<SheetHeader::Fault> SheetHeader::Check(const Sheet& sheet,
                                                   const std::vector<std::string_view>& required,
                                                   const std::vector<std::string_view>& optional) {
    std::vector<std::string_view> lacking;
    for (const auto* names : {&required, &optional})
        for (std::string_view name : *names)
            if (!sheet.Column(name)) lacking.push_back(name);
    const auto isRequired = [&](std::string_view name) {
        return std::ranges::find(required, name) != required.end();
    };

    std::vector<Fault> faults;
    std::vector<std::string_view> meant;
    const std::vector<std::string>& header = sheet.Header();
    for (size_t i = 0; i < header.size(); ++i) {
        const std::string& cell = header[i];
        if (cell.empty() || isRequired(cell) || std::ranges::find(optional, cell) != optional.end())
            continue;
        // With only 'Type' lacking, once the cell 'Tpye' has taken it, a later 'Tyep' has no
        // candidate left and is passed over as an author's own column.
        std::vector<std::string_view> open;
        for (std::string_view name : lacking)
            if (std::ranges::find(meant, name) == meant.end()) open.push_back(name);
        const std::optional<std::string_view> closest = engine::NameSuggestion::Closest(cell, open);
        if (!closest) continue;
        meant.push_back(*closest);
        faults.push_back(Fault{std::string(*closest), isRequired(*closest), i,
                               "header cell " + std::to_string(i + 1) + " '" + cell +
                                   "' is not a column name (did you mean '" +
                                   std::string(*closest) + "'?)"});
    }
    // An optional name gives a fault only through a misspelled cell; a header that simply leaves
    // it out is accepted.
    for (std::string_view name : lacking)
        if (isRequired(name) && std::ranges::find(meant, name) == meant.end())
            faults.push_back(Fault{std::string(name), true, std::nullopt,
                                   "the header has no column '" + std::string(name) + "'"});
    return faults;
}

bool SheetHeader::AnyRequired(const std::vector<Fault>& faults) {
    return std::ranges::any_of(faults, [](const Fault& f) { return f.required; });
}

}  // namespace scenario
