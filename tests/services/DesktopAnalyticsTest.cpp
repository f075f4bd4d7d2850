/*
 * Checks that analytics events are appended to a database table with their time, name and JSON
 * parameters, and that they survive closing and reopening the file. The host supplies a wall clock
 * that the test moves by hand, so the stored times can be compared exactly.
 */
#include "platform/services/DesktopAnalytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

namespace services {
namespace {

struct Row {
    int64_t atTicks;
    std::string at;
    std::string name;
    std::string parameters;
};

std::vector<Row> Rows(engine::Database& db) {
    std::vector<Row> rows;
    // Ordered by sequence number, so that the tests can index the rows in the order the events
    // were logged.
    engine::Statement st =
        db.Prepare("SELECT at_ticks, at, name, parameters FROM analytics_events ORDER BY seq");
    while (st.Step() == engine::StepResult::Row)
        rows.push_back({st.ColumnInt64(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3)});
    return rows;
}

TEST(DesktopAnalyticsTest, AppendsEachEventWithItsTimeAndParametersAcrossRestarts) {
    test::TempFolder folder;
    const engine::DateTime start = engine::DateTime::FromParts(2026, 12, 23, 9, 5, 7);
    engine::VirtualHost host(start);
    engine::LogCapture log;
    {
        engine::Database db(folder / "novel.db");
        DesktopAnalytics events(db);
        events.LogEvent("gacha", {{"item", "Cloth01"}, {"cost", "300"}});
        // Ninety seconds after 9:05:07 is 9:06:37, the time expected for the second event.
        host.Wall().Advance(engine::TimeSpan::FromSeconds(90));
        events.LogEvent("tutorial_end");
    }
    // The first connection has closed with its block, so this one reads what really reached the
    // file.
    engine::Database db(folder / "novel.db");
    DesktopAnalytics events(db);
    events.LogEvent("名前", {{"text", "\"引用\" と\\"}});

    std::vector<Row> rows = Rows(db);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "gacha");
    EXPECT_EQ(rows[0].atTicks, start.Ticks());
    EXPECT_EQ(rows[0].at, "2026/12/23 9:05:07");
    // Compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(rows[0].parameters),
              (nlohmann::json{{"item", "Cloth01"}, {"cost", "300"}}));
    EXPECT_EQ(rows[1].name, "tutorial_end");
    EXPECT_EQ(rows[1].at, "2026/12/23 9:06:37");
    EXPECT_EQ(rows[1].parameters, "{}");
    EXPECT_EQ(rows[2].name, "名前");
    EXPECT_EQ(nlohmann::json::parse(rows[2].parameters).at("text"), "\"引用\" と\\");
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
}  // namespace services
