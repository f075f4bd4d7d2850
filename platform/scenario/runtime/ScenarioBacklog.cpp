#include "platform/scenario/runtime/ScenarioBacklog.h"

namespace scenario {

void ScenarioBacklog::Add(std::string_view characterLabel, std::string_view nameText,
                          std::string_view text) {
    if (capacity_ == 0) return;
    if (entries_.size() >= capacity_) entries_.pop_front();
    entries_.push_back(
        BacklogEntry{std::string(characterLabel), std::string(nameText), std::string(text)});
}

}  // namespace scenario
