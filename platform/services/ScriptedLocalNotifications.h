#pragma once
// Local notifications for driver scripts and tests: nothing is shown; each schedule is kept
// with the wall time (engine::Time::Now()) it was made at and falls due, so a script can
// ask which notification with an id is pending and when it falls due.
//
//   services::ScriptedLocalNotifications notes;
//   engine::Installed<services::LocalNotifications> installed(world, notes);
//   ... the game schedules id 2 in 30 minutes ...
//   notes.Pending(2)->dueAt;             // the wall time it would show at
//   notes.MinutesUntilDue(2);            // 30.0, and less as the wall clock moves on
//
// A notification whose due time has passed was shown and is no longer pending; scheduling
// an id again replaces it. The wall time is read when asked, so restarts and pauses count.
// Not supported: the player tapping a notification.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/DateTime.h"
#include "platform/services/LocalNotifications.h"

namespace services {

class ScriptedLocalNotifications final : public LocalNotifications {
public:
    // `cancelled` false: `note` was scheduled now; true: the pending `note` was cancelled.
    using Listener = std::function<void(const ScheduledNotification& note, bool cancelled)>;

    void Cancel(int id) override;
    void Schedule(int id, std::string_view title, std::string_view text,
                  double delaySeconds) override;

    std::optional<ScheduledNotification> Pending(int id) const;
    // Minutes from now until the pending notification `id` falls due; nullopt when none.
    std::optional<double> MinutesUntilDue(int id) const;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::map<int, ScheduledNotification> scheduled_;
    Listener listener_;
};

}  // namespace services
