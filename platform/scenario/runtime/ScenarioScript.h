#pragma once
// The scenario sheets built into commands: one flat list in sheet order, the labels as
// places in that list, and the errors found while building.
//
//   scenario::ScenarioScript script = parser.Parse(sheets);
//   if (auto at = script.FindLabel("Start")) engine runs script.Commands()[*at] ...
//
// Each sheet ends in an end-of-scenario command of its own, so running off one sheet never
// falls into the next. Labels are global across the sheets.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scenario/commands/ScenarioCommand.h"

namespace scenario {

class ScenarioScript {
public:
    ScenarioScript() = default;
    ScenarioScript(ScenarioScript&&) noexcept = default;
    ScenarioScript& operator=(ScenarioScript&&) noexcept = default;

    const std::vector<std::unique_ptr<ScenarioCommand>>& Commands() const { return commands_; }
    size_t Size() const { return commands_.size(); }
    ScenarioCommand& At(size_t index) const { return *commands_[index]; }

    // The index of the first command after the label row.
    std::optional<size_t> FindLabel(std::string_view label) const;
    bool HasLabel(std::string_view label) const { return FindLabel(label).has_value(); }
    struct LabelPlace {
        std::string_view name;
        size_t index;            // of the first command after the label row
        std::string_view where;  // "file:line" of the label row
    };
    // Every label, in no particular order.
    std::vector<LabelPlace> Labels() const;

    // "file:line: message" texts, in the order found.
    const std::vector<std::string>& Errors() const { return errors_; }

    // Building (the parser).
    void Reserve(size_t commands);
    size_t Add(std::unique_ptr<ScenarioCommand> command);
    ScenarioCommand* Last() const { return commands_.empty() ? nullptr : commands_.back().get(); }
    // False when the label exists already; `where` is kept for the error of a second one.
    bool AddLabel(std::string label, size_t index, std::string where, std::string* firstWhere);
    void AddError(std::string error) { errors_.push_back(std::move(error)); }

    // Labels of a sheet the parser skipped for a fault of its header (reported there): they
    // are not in the script, and a check that finds one missing need not say so again.
    void AddUnreadLabel(std::string label) { unreadLabels_.push_back(std::move(label)); }
    bool IsUnreadLabel(std::string_view label) const {
        return std::find(unreadLabels_.begin(), unreadLabels_.end(), label) != unreadLabels_.end();
    }
    // In the script or in a skipped sheet: what a label check must not report as missing.
    bool KnowsLabel(std::string_view label) const {
        return HasLabel(label) || IsUnreadLabel(label);
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Label {
        size_t index;
        std::string where;
    };

    std::vector<std::unique_ptr<ScenarioCommand>> commands_;
    std::unordered_map<std::string, Label, Hash, std::equal_to<>> labels_;
    std::vector<std::string> errors_;
    std::vector<std::string> unreadLabels_;
};

}  // namespace scenario
