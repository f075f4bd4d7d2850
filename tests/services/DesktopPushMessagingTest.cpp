/*
 * Tests push messaging on the desktop, where a message is a JSON file dropped into an inbox folder
 * and the device token is kept in the save's database. Poll, given the current time, reads the
 * waiting .json files, hands each good one to the listeners and deletes it, and renames a bad one
 * with the ending .rejected. Files are left alone until a listener exists, and the folder is
 * looked at no more than once a second, so the tests pass Poll chosen times instead of waiting.
 */
#include "platform/services/DesktopPushMessaging.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"

namespace services {
namespace {

namespace fs = std::filesystem;

const engine::DateTime kNow = engine::DateTime::FromParts(2026, 12, 23, 9, 0, 0);

// The unnamed stream closes at the end of the statement, so the file is complete before the next
// Poll. An existing file of that name is overwritten.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Works only because Initialize calls back before it returns. The callback writes to a local
// variable, so a later call would come too late to be returned.
std::string TokenOf(PushMessaging& push) {
    std::string token;
    push.Initialize([&](const std::string& t) { token = t; });
    return token;
}

class DesktopPushMessagingTest : public ::testing::Test {
protected:
    // The folder is declared before the database, and the database before the service, so each
    // exists when the next one is built from it and outlives it at the end.
    DesktopPushMessagingTest()
        : db_(std::make_unique<engine::Database>(folder_ / "novel.db")),
          push_(std::make_unique<DesktopPushMessaging>(*db_, folder_ / "push-inbox")) {}

    // Not part of the constructor, because one test needs to see files waiting while nobody
    // listens.
    void Listen() {
        push_->OnMessageReceived([this](const PushMessage& m) { received_.push_back(m); });
    }
    fs::path Inbox(const std::string& name) const { return push_->Inbox() / name; }

    test::TempFolder folder_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Database> db_;
    std::unique_ptr<DesktopPushMessaging> push_;
    std::vector<PushMessage> received_;
};

TEST_F(DesktopPushMessagingTest, TheTokenIsStableAcrossRestartsLocalToTheSaveAndNeverLogged) {
    std::string token = TokenOf(*push_);
    // The token is 32 characters long, all lower-case hexadecimal digits.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_EQ(TokenOf(*push_), token) << "again on a second Initialize";

    // The service uses the database, so it is destroyed first.
    push_.reset();
    db_.reset();  // the file is held by one connection at a time
    db_ = std::make_unique<engine::Database>(folder_ / "novel.db");
    push_ = std::make_unique<DesktopPushMessaging>(*db_, folder_ / "push-inbox");
    EXPECT_EQ(TokenOf(*push_), token);

    // A second save folder with its own database must get a token of its own.
    test::TempFolder other;
    engine::Database otherDb(other / "novel.db");
    DesktopPushMessaging otherPush(otherDb, other / "push-inbox");
    std::string otherToken = TokenOf(otherPush);
    EXPECT_NE(otherToken, token);

    for (const engine::LogLine& line : log_.Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(otherToken), std::string::npos) << line.text;
    }
}

TEST_F(DesktopPushMessagingTest, DeliversADroppedFileOnceAListenerIsAddedAndRemovesIt) {
    EXPECT_TRUE(fs::is_directory(push_->Inbox()));
    // Written before a.json but delivered after it, which shows that the order follows the file
    // names and not the time of writing.
    WriteFile(Inbox("b.json"), R"({"messageId": "m2"})");
    WriteFile(Inbox("a.json"), R"({
        "messageId": "m1", "collapseKey": "gift", "messageType": "data", "priority": "high",
        "to": "me", "link": "https://example.jp/x", "rawData": "raw", "error": "",
        "errorDescription": "", "notificationOpened": true, "timeToLiveSeconds": 3600,
        "data": {"z": "1", "a": "ぷれぜんと"},
        "notification": {"title": "べるな", "titleLocalizationKey": "k", "body": "ありがとう"}})");
    WriteFile(Inbox("notes.txt"), "not a message, not ours");

    EXPECT_EQ(push_->Poll(kNow), 0u) << "no listener yet: the files wait";
    EXPECT_TRUE(fs::exists(Inbox("a.json")));

    Listen();
    int second = 0;
    push_->OnMessageReceived([&](const PushMessage&) { ++second; });
    // Polled at the same time as the call above, yet the files are read: a poll without listeners
    // does not use up the one look per second. The result counts messages and not listener calls,
    // so two messages heard by two listeners give 2.
    EXPECT_EQ(push_->Poll(kNow), 2u);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(second, 2) << "every listener";
    const PushMessage& m = received_[0];
    EXPECT_EQ(m.messageId, "m1") << "in name order";
    EXPECT_EQ(m.collapseKey, "gift");
    EXPECT_EQ(m.messageType, "data");
    EXPECT_EQ(m.priority, "high");
    EXPECT_EQ(m.to, "me");
    EXPECT_EQ(m.link, "https://example.jp/x");
    EXPECT_EQ(m.rawData, "raw");
    EXPECT_TRUE(m.notificationOpened);
    EXPECT_EQ(m.timeToLiveSeconds, 3600);
    // The pairs keep their order from the file, with z before a, so they are not sorted by key.
    EXPECT_EQ(m.data,
              (std::vector<std::pair<std::string, std::string>>{{"z", "1"}, {"a", "ぷれぜんと"}}));
    ASSERT_TRUE(m.notification);
    EXPECT_EQ(m.notification->title, "べるな");
    EXPECT_EQ(m.notification->titleLocalizationKey, "k");
    EXPECT_EQ(m.notification->body, "ありがとう");
    EXPECT_EQ(received_[1].messageId, "m2");
    // Without a notification object in the file, the optional stays empty instead of holding blank
    // texts.
    EXPECT_FALSE(received_[1].notification);
    EXPECT_FALSE(fs::exists(Inbox("a.json")));
    EXPECT_FALSE(fs::exists(Inbox("b.json")));
    EXPECT_TRUE(fs::exists(Inbox("notes.txt")));

    // The folder is looked at once a second of the wall clock, or when the clock goes back.
    WriteFile(Inbox("c.json"), R"({"messageId": "m3"})");
    // The last look was at kNow, so half a second later c.json is not picked up; a full second
    // later it is.
    EXPECT_EQ(push_->Poll(kNow.AddSeconds(0.5)), 0u);
    EXPECT_EQ(push_->Poll(kNow.AddSeconds(1)), 1u);
    WriteFile(Inbox("d.json"), R"({"messageId": "m4"})");
    // This time is one second before the last look. Without the rule for a clock going back,
    // d.json would have to wait until the clock caught up.
    EXPECT_EQ(push_->Poll(kNow), 1u);
    EXPECT_EQ(received_.size(), 4u);
    EXPECT_EQ(log_.ErrorCount(), 0u);
}

TEST_F(DesktopPushMessagingTest, AMalformedFileIsOneLogLineAndMovedAside) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The misspelled keys are intended: an unknown key rejects the whole file, at the top level
    // and inside the notification. Each reason is a part of the expected log line.
    const Case cases[] = {
        {"{\"messageId\": ", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"mesageId": "m"})", "unknown key \"mesageId\""},
        {R"({"messageId": 7})", "\"messageId\" is not text"},
        {R"({"notificationOpened": "yes"})", "\"notificationOpened\" is not true or false"},
        {R"({"timeToLiveSeconds": -1})", "\"timeToLiveSeconds\" is not a number of seconds"},
        {R"({"data": {"n": 1}})", "data \"n\" is not text"},
        {R"({"data": ["x"]})", "\"data\" is not an object"},
        {R"({"notification": "hi"})", "\"notification\" is not an object"},
        {R"({"notification": {"tilte": "x"}})", "unknown key \"tilte\" in \"notification\""},
        {R"({"notification": {"body": false}})", "\"body\" is not text"},
    };
    Listen();
    engine::DateTime now = kNow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case so that exactly one line can be expected below.
        log_.Clear();
        WriteFile(Inbox("bad.json"), c.text);
        EXPECT_EQ(push_->Poll(now), 0u);
        // Moves on a full second so that the next case's poll looks into the folder again.
        now = now.AddSeconds(1);
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_EQ(log_.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log_.Lines()[0].text.find(c.reason), std::string::npos) << log_.Lines()[0].text;
        EXPECT_NE(log_.Lines()[0].text.find("bad.json.rejected"), std::string::npos);
        EXPECT_FALSE(fs::exists(Inbox("bad.json")));
        // The text is moved aside unchanged. Each case uses the same file name, so this also shows
        // that a newer rejected file replaces the older one.
        std::ifstream aside(Inbox("bad.json.rejected"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text);
    }
    EXPECT_TRUE(received_.empty());

    // A bad file does not hold back a good one beside it.
    WriteFile(Inbox("1.json"), "{");
    WriteFile(Inbox("2.json"), R"({"messageId": "ok"})");
    // Only the good message is counted, even though the bad file comes first by name.
    EXPECT_EQ(push_->Poll(now), 1u);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].messageId, "ok");
    EXPECT_TRUE(fs::exists(Inbox("1.json.rejected")));
}

}  // namespace
}  // namespace services
