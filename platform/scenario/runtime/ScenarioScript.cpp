/*
 * Keeps the built commands in one list and resolves label names to positions in it. The parser
 * fills both through Add and AddLabel; an index from Add stays valid because commands are only
 * appended.
 */
#include "platform/scenario/runtime/ScenarioScript.h"

namespace scenario {

std::optional<size_t> ScenarioScript::FindLabel(std::string_view label) const {
    auto it = labels_.find(label);
    if (it == labels_.end()) return std::nullopt;
    return it->second.index;
}

std::vector<ScenarioScript::LabelPlace> ScenarioScript::Labels() const {
    std::vector<LabelPlace> out;
    out.reserve(labels_.size());
    // `name` is a view of the map's own key, so it must not outlive the script's labels.
    for (const auto& [name, label] : labels_) out.push_back({name, label.index, label.where});
    return out;
}

void ScenarioScript::Reserve(size_t commands) {
    commands_.reserve(commands);
    labels_.reserve(commands / 8 + 16);
}

size_t ScenarioScript::Add(std::unique_ptr<ScenarioCommand> command) {
    commands_.push_back(std::move(command));
    return commands_.size() - 1;
}

bool ScenarioScript::AddLabel(std::string label, size_t index, std::string where,
                              std::string* firstWhere) {
    // An existing label keeps its first index and place.
    auto [it, added] = labels_.try_emplace(std::move(label), Label{index, std::move(where)});
    if (!added && firstWhere) *firstWhere = it->second.where;
    return added;
}

}  // namespace scenario
