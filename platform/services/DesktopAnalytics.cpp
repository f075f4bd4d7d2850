/*
 * Writes each event as one row of a database table. The constructor creates the table through a
 * migration and keeps the outcome in stored_; both LogEvent forms end in the one with parameters,
 * which does the insert.
 */
#include "platform/services/DesktopAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Database.h"
#include "platform/engine/Time.h"

namespace services {

DesktopAnalytics::DesktopAnalytics(engine::Database& db) : db_(db) {
    // If the migration fails, the object stays usable but drops its events without an error.
    stored_ = db_.Migrate("analytics", {
                                           "CREATE TABLE analytics_events ("
                                           " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                                           " at_ticks INTEGER NOT NULL,"
                                           " at TEXT NOT NULL,"
                                           " name TEXT NOT NULL,"
                                           " parameters TEXT NOT NULL)",
                                       });
}

void DesktopAnalytics::LogEvent(std::string_view name) {
    // The empty map is stored as the JSON object {}, which satisfies the NOT NULL column.
    LogEvent(name, {});
}

void DesktopAnalytics::LogEvent(std::string_view name,
                                const std::map<std::string, std::string>& parameters) {
    if (!stored_) return;
    // Text that is not UTF-8 is replaced, not thrown on: an event must never stop the game.
    std::string json =
        nlohmann::json(parameters).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Read once, so at_ticks and at describe the same instant.
    engine::DateTime now = engine::Time::Now();
    engine::Transaction tx(db_);
    engine::Statement st = db_.Prepare(
        "INSERT INTO analytics_events (at_ticks, at, name, parameters) VALUES (?, ?, ?, ?)");
    st.BindInt64(1, now.Ticks());
    st.BindText(2, now.ToString());
    st.BindText(3, name);
    st.BindText(4, json);
    // Only a successful insert is committed; otherwise the transaction leaves scope uncommitted
    // and the event is lost quietly.
    if (st.Run()) tx.Commit();
}

}  // namespace services
