/*
 * Copies each shown page into a bounded queue that drops its oldest entry when full, and replays a
 * kept voice through the sound manager.
 */
#include "platform/scenario/runtime/ScenarioBacklog.h"

#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

void ScenarioBacklog::Add(std::string_view characterLabel, std::string_view nameText,
                          std::string_view text, std::string_view voice) {
    // With a capacity of 0 the next line would pop from an empty deque.
    if (capacity_ == 0) return;
    if (entries_.size() >= capacity_) entries_.pop_front();
    entries_.push_back(BacklogEntry{std::string(characterLabel), std::string(nameText),
                                    std::string(text), std::string(voice)});
}

bool ScenarioBacklog::PlayVoice(const BacklogEntry& entry, SoundManager& sound) {
    if (!entry.HasVoice()) return false;
    sound.PlayVoice(entry.characterLabel, entry.voice);
    return true;
}

}  // namespace scenario
