#pragma once
// Analytics on the desktop: each event is appended to the `analytics_events` table of the
// game's database with its wall time (engine::Time::Now()) and its parameters as a JSON
// object, so a session can be read back with any SQLite tool.
//
//   services::DesktopAnalytics events(db);
//   engine::Installed<services::Analytics> installed(world, events);
//   events.LogEvent("gacha", {{"item", "Cloth01"}});
//   // sqlite3 novel.db "SELECT at, name, parameters FROM analytics_events"
//   //   2026/12/23 9:05:07|gacha|{"item":"Cloth01"}
//
// Each event is one transaction. Not supported: sending events anywhere, pruning the table
// (a desktop session logs few), reading events back through this class.
#include "platform/services/Analytics.h"

namespace engine {
class Database;
}

namespace services {

class DesktopAnalytics final : public Analytics {
public:
    // `db` must outlive this object.
    explicit DesktopAnalytics(engine::Database& db);

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name,
                  const std::map<std::string, std::string>& parameters) override;

private:
    engine::Database& db_;
    bool stored_ = false;
};

}  // namespace services
