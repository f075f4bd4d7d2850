/*
 * Holds the reminders in a map that answers all lookups, backed by a database table that is read
 * once at construction and written on every change. Schedule and Cancel edit both; Poll takes the
 * due entries out of both, then logs each one and calls the listener. earliest_ caches the
 * smallest due time in the map, so any change to pending_ must be followed by UpdateEarliest. When
 * the migration fails, stored_ is false and the map works alone.
 */
#include "platform/services/DesktopLocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace services {

namespace {

constexpr std::string_view kModule = "local_notifications";
// Far enough for any game reminder, near enough that the due time cannot overflow.
constexpr double kLongestDelaySeconds = 100.0 * 365 * 86400;

}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(engine::Database& db) : db_(db) {
    stored_ = db_.Migrate(kModule, {
                                       "CREATE TABLE pending_notifications ("
                                       " id INTEGER PRIMARY KEY,"
                                       " title TEXT NOT NULL,"
                                       " body TEXT NOT NULL,"
                                       " scheduled_at INTEGER NOT NULL,"
                                       " due_at INTEGER NOT NULL)",
                                   });
    if (stored_) Load();
}

void DesktopLocalNotifications::Load() {
    engine::Statement st =
        db_.Prepare("SELECT id, title, body, scheduled_at, due_at FROM pending_notifications");
    while (st.Step() == engine::StepResult::Row) {
        ScheduledNotification note;
        // Schedule bound this value from an int, so narrowing it back loses nothing.
        note.id = static_cast<int>(st.ColumnInt64(0));
        note.title = st.ColumnText(1);
        note.text = st.ColumnText(2);
        // The column holds raw ticks, as Schedule wrote them with Ticks().
        note.scheduledAt = engine::DateTime(st.ColumnInt64(3));
        note.dueAt = engine::DateTime(st.ColumnInt64(4));
        pending_[note.id] = std::move(note);
    }
    st.Reset();
    UpdateEarliest();
}

void DesktopLocalNotifications::UpdateEarliest() {
    // Starting from the maximum means an empty map leaves earliest_ there, and Poll returns at its
    // first test. The whole map is scanned because it is ordered by id, not by due time.
    earliest_ = engine::DateTime::MaxValue();
    for (const auto& [id, note] : pending_) earliest_ = std::min(earliest_, note.dueAt);
}

void DesktopLocalNotifications::Cancel(int id) {
    // An id that is not pending ends here, without a transaction.
    if (pending_.erase(id) == 0) return;
    UpdateEarliest();
    if (!stored_) return;
    engine::Transaction tx(db_);
    engine::Statement st = db_.Prepare("DELETE FROM pending_notifications WHERE id = ?");
    st.BindInt64(1, id);
    if (st.Run()) tx.Commit();
}

void DesktopLocalNotifications::Schedule(int id, std::string_view title, std::string_view text,
                                         double delaySeconds) {
    // NaN or negative: due now; the game asked for it to be shown, not dropped.
    double delay =
        std::isnan(delaySeconds) ? 0.0 : std::clamp(delaySeconds, 0.0, kLongestDelaySeconds);
    // Read once, so dueAt minus scheduledAt is exactly the clamped delay. A delay of -5 becomes 0
    // and both times are equal; infinity becomes 3,153,600,000 seconds. NaN is tested apart
    // because clamp would pass it through.
    engine::DateTime now = engine::Time::Now();
    ScheduledNotification note{id, std::string(title), std::string(text), now,
                               now.AddSeconds(delay)};
    if (stored_) {
        engine::Transaction tx(db_);
        engine::Statement st = db_.Prepare(
            "INSERT OR REPLACE INTO pending_notifications (id, title, body, scheduled_at, due_at)"
            " VALUES (?, ?, ?, ?, ?)");
        st.BindInt64(1, id);
        st.BindText(2, note.title);
        st.BindText(3, note.text);
        st.BindInt64(4, note.scheduledAt.Ticks());
        st.BindInt64(5, note.dueAt.Ticks());
        if (st.Run()) tx.Commit();
    }
    // The move has to come after the binds above, which still read the title and text from note.
    pending_[id] = std::move(note);
    UpdateEarliest();
}

size_t DesktopLocalNotifications::Poll(engine::DateTime now) {
    if (now < earliest_) return 0;
    std::vector<ScheduledNotification> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A note due exactly at now counts as due, matching the strict comparison in the early
        // return.
        if (it->second.dueAt <= now) {
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    UpdateEarliest();
    // Stable, so notes with the same due time keep the map's id order: ids 2 and 5 due together
    // are shown 2 first.
    std::stable_sort(due.begin(), due.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) {
                         return a.dueAt < b.dueAt;
                     });
    // Removed before shown: a crash in between loses a reminder rather than showing it twice
    // at every start.
    if (stored_) {
        engine::Transaction tx(db_);
        engine::Statement st = db_.Prepare("DELETE FROM pending_notifications WHERE id = ?");
        bool ok = true;
        for (const ScheduledNotification& note : due) {
            st.BindInt64(1, note.id);
            // Run stands left of && so that every delete is tried even after one has failed; the
            // batch is committed only when all succeeded.
            ok = st.Run() && ok;
        }
        if (ok) tx.Commit();
    }
    // The loop walks a local vector, and the map is already up to date, so a listener that calls
    // Schedule or Cancel does not disturb it.
    for (const ScheduledNotification& note : due) {
        engine::Log::Info("[notification] " + note.title + ": " + note.text);
        if (listener_) listener_(note);
    }
    return due.size();
}

std::optional<ScheduledNotification> DesktopLocalNotifications::Pending(int id) const {
    auto found = pending_.find(id);
    if (found == pending_.end()) return std::nullopt;
    return found->second;
}

}  // namespace services
