/*
 * Tests notifications that are kept in a database and shown as log lines once a poll finds them
 * due. The fixture owns a virtual clock, a database file in a temporary folder and the service on
 * top of it, and Restart closes and reopens the last two to imitate a new run of the game. Tests
 * schedule or cancel, move the clock, then call Poll and compare its count with the log lines and
 * with the ids the listener heard. Time passing shows nothing by itself; a notification appears
 * only when Poll is called.
 */
#include "platform/services/DesktopLocalNotifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"

namespace services {
namespace {

const engine::DateTime kStart = engine::DateTime::FromParts(2026, 12, 23, 9, 0, 0);

// One run of the game: the database file and the service on it, closed by Restart.
class DesktopLocalNotificationsTest : public ::testing::Test {
protected:
    // The first start goes through Restart too, so opening a new database and reopening an old one
    // follow the same path.
    void SetUp() override { Restart(); }

    void Restart() {
        // The service works on the database it was given by reference, so it must go first. Both
        // are closed before the same file is opened again.
        notes_.reset();
        db_.reset();
        db_ = std::make_unique<engine::Database>(folder_ / "novel.db");
        notes_ = std::make_unique<DesktopLocalNotifications>(*db_);
        // The listener belongs to the service object and has to be set again after each restart.
        // The ids in shown_ are kept, so they add up over all runs within a test.
        notes_->SetListener([this](const ScheduledNotification& n) { shown_.push_back(n.id); });
    }

    std::vector<std::string> NotificationLines() const {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : log_.Lines())
            if (line.text.rfind("[notification] ", 0) == 0) lines.push_back(line.text);
        return lines;
    }

    test::TempFolder folder_;
    engine::VirtualHost host_{kStart};
    engine::LogCapture log_;
    std::unique_ptr<engine::Database> db_;
    std::unique_ptr<DesktopLocalNotifications> notes_;
    std::vector<int> shown_;
};

TEST_F(DesktopLocalNotificationsTest, PendingOnesSurviveARestartAndAnIdIsReplaced) {
    notes_->Schedule(1, "べるな", "おはよう", 600);
    notes_->Schedule(2, "べるな", "またね", 3600);
    // The second use of id 1 replaces the first, so it falls due after 1200 seconds, at 09:20, and
    // not after 600.
    notes_->Schedule(1, "べるな", "こんばんは", 1200);
    notes_->Schedule(3, "べるな", "消える", 60);
    notes_->Cancel(3);
    notes_->Cancel(42);  // never scheduled: nothing to do

    Restart();
    // Ids 1 and 2 are left: 1 was replaced and not doubled, and 3 was cancelled before the
    // restart.
    EXPECT_EQ(notes_->PendingCount(), 2u);
    ASSERT_TRUE(notes_->Pending(1));
    EXPECT_EQ(notes_->Pending(1)->text, "こんばんは");
    EXPECT_EQ(notes_->Pending(1)->title, "べるな");
    EXPECT_EQ(notes_->Pending(1)->scheduledAt, kStart);
    EXPECT_EQ(notes_->Pending(1)->dueAt, kStart.AddSeconds(1200));
    ASSERT_TRUE(notes_->Pending(2));
    EXPECT_EQ(notes_->Pending(2)->dueAt, kStart.AddSeconds(3600));
    EXPECT_FALSE(notes_->Pending(3));

    notes_->Cancel(2);
    Restart();
    EXPECT_EQ(notes_->PendingCount(), 1u);
    EXPECT_FALSE(notes_->Pending(2));
    EXPECT_EQ(log_.ErrorCount(), 0u);
}

TEST_F(DesktopLocalNotificationsTest, DueWhileRunningIsShownOnceAsALogLine) {
    notes_->Schedule(1, "べるな", "会いに来てね", 60);
    notes_->Schedule(2, "ゆい", "あとで", 120);
    // One second short of the 60 that id 1 was given, so nothing is due yet.
    EXPECT_EQ(notes_->Poll(kStart.AddSeconds(59)), 0u);
    EXPECT_TRUE(NotificationLines().empty());

    host_.Wall().Advance(engine::TimeSpan::FromSeconds(60));
    EXPECT_EQ(notes_->Poll(engine::Time::Now()), 1u);
    EXPECT_EQ(notes_->Poll(engine::Time::Now()), 0u) << "shown once";
    EXPECT_EQ(NotificationLines(), std::vector<std::string>{"[notification] べるな: 会いに来てね"});
    EXPECT_FALSE(notes_->Pending(1));

    // Rescheduling a shown id makes a new notification.
    notes_->Schedule(1, "べるな", "もう一度", 30);
    // The clock now stands at 120 seconds. The new id 1 was due at 60 + 30 = 90 and id 2 at
    // exactly 120, so one poll shows both, in that order.
    host_.Wall().Advance(engine::TimeSpan::FromSeconds(60));
    EXPECT_EQ(notes_->Poll(engine::Time::Now()), 2u);
    EXPECT_EQ(shown_, (std::vector<int>{1, 1, 2})) << "earliest due first";

    Restart();
    EXPECT_EQ(notes_->PendingCount(), 0u);
    EXPECT_EQ(notes_->Poll(engine::Time::Now()), 0u) << "a shown one is gone from the database";
}

TEST_F(DesktopLocalNotificationsTest, DueWhileClosedIsShownAtTheNextStartOnly) {
    notes_->Schedule(5, "べるな", "朝だよ", 3600);
    notes_->Schedule(6, "べるな", "夜だよ", 7200);
    notes_->Schedule(7, "べるな", "明日ね", 86400);
    // Closed by hand, not through Restart, so that the clock moves on while nothing is open.
    notes_.reset();
    db_.reset();

    // It is now 12:00. Ids 5 and 6 were due at 10:00 and 11:00, while id 7 is not due until 09:00
    // the next day.
    host_.Wall().Advance(engine::TimeSpan::FromHours(3));
    Restart();
    EXPECT_TRUE(NotificationLines().empty()) << "shown by the host's poll, not while opening";
    EXPECT_EQ(notes_->Poll(engine::Time::Now()), 2u);
    EXPECT_EQ(NotificationLines(), (std::vector<std::string>{"[notification] べるな: 朝だよ",
                                                             "[notification] べるな: 夜だよ"}));
    EXPECT_TRUE(notes_->Pending(7));

    // The log capture outlives the restart, so a notification shown a second time would make a
    // third line below.
    Restart();
    EXPECT_EQ(notes_->Poll(engine::Time::Now()), 0u);
    EXPECT_EQ(NotificationLines().size(), 2u);
    EXPECT_EQ(notes_->PendingCount(), 1u);
}

TEST_F(DesktopLocalNotificationsTest, DelaysThatAreNotAheadFallDueNowAndHugeOnesStayPending) {
    struct Case {
        double delay;
        bool dueNow;
    };
    // Zero, negative and NaN delays count as due at once, while a delay far too large to be a real
    // date must still end up ahead of now.
    const Case cases[] = {{0, true}, {-30, true}, {std::nan(""), true}, {1e300, false}};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        notes_->Schedule(++id, "t", "x", c.delay);
        ASSERT_TRUE(notes_->Pending(id));
        EXPECT_EQ(notes_->Pending(id)->dueAt <= kStart, c.dueNow);
        // Together with the check above, this pins the first three to exactly kStart: a negative
        // delay does not give a due time in the past.
        EXPECT_GE(notes_->Pending(id)->dueAt, kStart);
    }
    // Three of the four cases are due; id 4, with the huge delay, stays pending.
    EXPECT_EQ(notes_->Poll(kStart), 3u);
    EXPECT_TRUE(notes_->Pending(4));
}

}  // namespace
}  // namespace services
