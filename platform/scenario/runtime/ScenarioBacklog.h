#pragma once
// The pages shown so far, oldest first, for the backlog screen and the chat log. An entry
// keeps the voice its page was spoken with, so the backlog screen can play it again.
//
//   if (const BacklogEntry* last = engine.Backlog().Newest()) show(last->text);
//   if (last->HasVoice()) ScenarioBacklog::PlayVoice(*last, *sound);
//
// Holds at most Capacity() entries; the oldest go first.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace scenario {

class SoundManager;

struct BacklogEntry {
    std::string characterLabel;
    std::string nameText;
    std::string text;
    std::string voice;  // the voice's sound name, empty for a page without one

    bool HasVoice() const { return !voice.empty(); }
};

class ScenarioBacklog {
public:
    explicit ScenarioBacklog(size_t capacity = 200) : capacity_(capacity) {}

    void Add(std::string_view characterLabel, std::string_view nameText, std::string_view text,
             std::string_view voice = {});
    // Plays the entry's voice again as the page did (it cuts the speaker's voice playing now);
    // false when the entry has none.
    static bool PlayVoice(const BacklogEntry& entry, SoundManager& sound);
    void Clear() { entries_.clear(); }

    const std::deque<BacklogEntry>& Entries() const { return entries_; }
    const BacklogEntry* Newest() const { return entries_.empty() ? nullptr : &entries_.back(); }
    size_t Size() const { return entries_.size(); }
    size_t Capacity() const { return capacity_; }

private:
    size_t capacity_;
    std::deque<BacklogEntry> entries_;
};

}  // namespace scenario
