#pragma once
// Local notifications on the desktop: pending ones are kept in the game's database so they
// survive a restart, and each is shown when it falls due, as one log line
// "[notification] title: text". This desktop has no notification service we can reach
// (no libnotify here), so the log line is all the player gets.
//
//   services::DesktopLocalNotifications notes(db);
//   engine::Installed<services::LocalNotifications> installed(world, notes);
//   notes.Schedule(1, "べるな", "会いに来てね", 3600);   // stored, due in an hour
//   notes.Poll(engine::Time::Now());                     // the host, each frame or second
//
// Due times come from engine::Time::Now() (the World's wall clock), so tests on a virtual
// clock see them fall due. One that fell due while the game was closed is shown by the
// first Poll after the next start, once: a shown notification is removed from the database
// before it is shown. Scheduling an id again replaces the pending one. Every write is one
// transaction with bound values; when the database cannot hold the table (written by a
// newer build), notifications are kept for this run only.
// Not supported: repeating notifications, pictures, taps; several instances on one database.
#include <functional>
#include <map>
#include <optional>

#include "platform/engine/DateTime.h"
#include "platform/services/LocalNotifications.h"

namespace engine {
class Database;
}

namespace services {

class DesktopLocalNotifications final : public LocalNotifications {
public:
    using Listener = std::function<void(const ScheduledNotification& shown)>;

    // Reads what an earlier run left pending. `db` must outlive this object.
    explicit DesktopLocalNotifications(engine::Database& db);

    void Cancel(int id) override;
    void Schedule(int id, std::string_view title, std::string_view text,
                  double delaySeconds) override;

    // Shows every pending notification due at `now`, earliest first, and forgets it; returns
    // how many. Cheap when none is due: the host may call it every frame.
    size_t Poll(engine::DateTime now);

    std::optional<ScheduledNotification> Pending(int id) const;
    size_t PendingCount() const { return pending_.size(); }
    // Called after each notification is shown.
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    void Load();
    void UpdateEarliest();

    engine::Database& db_;
    bool stored_ = false;
    std::map<int, ScheduledNotification> pending_;
    engine::DateTime earliest_ = engine::DateTime::MaxValue();
    Listener listener_;
};

}  // namespace services
