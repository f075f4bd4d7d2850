#pragma once
// The pages shown so far, oldest first, for the backlog screen and the chat log.
//
//   if (const BacklogEntry* last = engine.Backlog().Newest()) show(last->text);
//
// Holds at most Capacity() entries; the oldest go first. Not supported: voices replayed
// from the backlog.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace scenario {

struct BacklogEntry {
    std::string characterLabel;
    std::string nameText;
    std::string text;
};

class ScenarioBacklog {
public:
    explicit ScenarioBacklog(size_t capacity = 200) : capacity_(capacity) {}

    void Add(std::string_view characterLabel, std::string_view nameText, std::string_view text);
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
