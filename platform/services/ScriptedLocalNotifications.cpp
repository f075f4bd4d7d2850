/*
 * Holds at most one notification per id and compares its due time with the current time on each
 * query. No timer runs: an entry past its due time stays stored until it is cancelled or replaced,
 * but no longer counts as pending.
 */
#include "platform/services/ScriptedLocalNotifications.h"

#include "platform/engine/Time.h"

namespace services {

void ScriptedLocalNotifications::Cancel(int id) {
    auto found = scheduled_.find(id);
    if (found == scheduled_.end()) return;
    // Taken out before the erase, because the listener still needs it.
    ScheduledNotification note = std::move(found->second);
    scheduled_.erase(found);
    // One already shown is gone from the phone; cancelling it is no event.
    if (note.dueAt > engine::Time::Now() && listener_) listener_(note, true);
}

void ScriptedLocalNotifications::Schedule(int id, std::string_view title, std::string_view text,
                                          double delaySeconds) {
    engine::DateTime now = engine::Time::Now();
    // A negative delay counts as zero, which makes the notification due at once and so never
    // pending.
    ScheduledNotification note{id, std::string(title), std::string(text), now,
                               now.AddSeconds(delaySeconds < 0 ? 0 : delaySeconds)};
    scheduled_[id] = note;
    if (listener_) listener_(note, false);
}

std::optional<ScheduledNotification> ScriptedLocalNotifications::Pending(int id) const {
    auto found = scheduled_.find(id);
    if (found == scheduled_.end() || found->second.dueAt <= engine::Time::Now())
        return std::nullopt;
    return found->second;
}

std::optional<double> ScriptedLocalNotifications::MinutesUntilDue(int id) const {
    std::optional<ScheduledNotification> note = Pending(id);
    if (!note) return std::nullopt;
    // Scheduled with 1800 seconds, this gives 20.0 after ten minutes.
    return (note->dueAt - engine::Time::Now()).TotalMinutes();
}

}  // namespace services
