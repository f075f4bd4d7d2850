/*
 * Checks what FirebaseManager does with the push service's two callbacks: a token becomes an
 * analytics event, and a message becomes a series of log lines. RecordingPush stands in for the
 * service and stores the callbacks that the component registers when it starts. A test places the
 * component, then calls those callbacks itself and reads the recorded events or the log.
 */
#include "game/core/FirebaseManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"

using Scripts::FirebaseManager;
using services::PushMessage;

namespace {

// Keeps what the game registered so the test can play the push service's part.
class RecordingPush final : public services::PushMessaging {
public:
    // Stores the callback without calling it, so the test decides when a token arrives and how
    // often.
    void Initialize(TokenCallback onToken) override {
        ++initializations;
        token = std::move(onToken);
    }
    void OnMessageReceived(MessageListener listener) override {
        listeners.push_back(std::move(listener));
    }
    // Calls the listeners directly, in the order they registered, so the log can be read as soon
    // as this returns.
    void Deliver(const PushMessage& message) {
        for (const auto& listener : listeners) listener(message);
    }

    int initializations = 0;
    TokenCallback token;
    std::vector<MessageListener> listeners;
};

struct FirebaseManagerTest : ::testing::Test {
    engine::VirtualHost host;
    engine::LogCapture log;
    RecordingPush push;
    services::ScriptedAnalytics events;
    engine::Installed<services::PushMessaging> pushInstalled{host.GetWorld(), push};
    engine::Installed<services::Analytics> eventsInstalled{host.GetWorld(), events};

    // The event name is set before the step, because the component starts in that frame and
    // registers its callbacks then.
    FirebaseManager& Place(std::string eventName) {
        auto& manager =
            host.GetWorld().CreateObject("FirebaseManager").AddComponent<FirebaseManager>();
        manager._tokenEventName = std::move(eventName);
        host.Step();
        return manager;
    }
    // Keeps only the Info level, in logged order; errors are checked separately through
    // ErrorCount.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : log.Lines())
            if (line.level == engine::LogLevel::Info) lines.push_back(line.text);
        return lines;
    }
};

TEST_F(FirebaseManagerTest, EachTokenIsReportedByTheSetEventNameAndNeverLogged) {
    FirebaseManager& manager = Place("push_token");
    // These two are ASSERTs because the test goes on to call the stored callbacks, and calling an
    // empty one would throw.
    ASSERT_EQ(push.initializations, 1);
    ASSERT_EQ(push.listeners.size(), 1u);
    host.Step(3);
    EXPECT_EQ(push.initializations, 1);  // once, when it starts

    push.token("dGhlLXRva2Vu-0001");
    push.token("dGhlLXRva2Vu-0002");  // a renewed token
    ASSERT_EQ(events.Events().size(), 2u);
    for (const services::AnalyticsEvent& event : events.Events()) {
        EXPECT_EQ(event.name, "push_token");
        // The event carries its name alone; the token itself is not passed on to analytics.
        EXPECT_TRUE(event.parameters.empty());
    }
    // Both tokens share this beginning, so one search covers them.
    EXPECT_FALSE(log.Contains("dGhlLXRva2Vu"));

    // The service keeps the callbacks for the process; they hold nothing of the component.
    host.GetWorld().Destroy(manager.Owner());
    // After this step the component is gone, yet both callbacks must still work: the event count
    // goes from 2 to 3 and the message is still logged.
    host.Step();
    push.token("dGhlLXRva2Vu-0003");
    push.Deliver(PushMessage{});
    EXPECT_EQ(events.Events().size(), 3u);
    EXPECT_TRUE(log.Contains("msg.MessageId "));
}

TEST_F(FirebaseManagerTest, AMessageIsLoggedFieldByFieldInOrder) {
    PushMessage full;
    full.collapseKey = "daily";
    full.error = "none";
    full.errorDescription = "";
    full.messageId = "0:1766480000%abc";
    full.messageType = "notification";
    full.notificationOpened = true;
    full.priority = "high";
    full.rawData = "{\"chapter\":\"3\"}";
    full.to = "/topics/all";
    // The keys are deliberately out of alphabetical order, so a sorted listing would not match the
    // expected lines.
    full.data = {{"chapter", "3"}, {"bonus", "500"}, {"a", "1"}};
    full.link = "https://example.jp/novel/news";
    // 28 days in seconds; the log shows whole days in front of the clock part, as 28.00:00:00.
    full.timeToLiveSeconds = 28 * 86400;
    full.notification =
        services::PushNotificationPart{"新しい章", "chapter_title", "第3章が届きました"};

    PushMessage bare;  // no notification part, an empty data map
    bare.messageId = "0:2";
    // One minute and 30.5 seconds, logged as 00:01:30.5000000: a fraction is written with seven
    // digits, while a whole number of seconds has none.
    bare.timeToLiveSeconds = 90.5;

    PushMessage dataOnly = bare;
    dataOnly.data = {{"z", "last"}, {"b", ""}};

    struct Case {
        const char* what;
        PushMessage message;
        std::vector<std::string> lines;
    };
    // An empty text field still gets its line, ending in the space after the label. An empty data
    // map and an absent notification part give no lines at all, which is why the second case has
    // eleven lines and the first seventeen.
    const std::vector<Case> cases = {
        {"every field",
         full,
         {"msg.CollapseKey daily", "msg.Error none", "msg.ErrorDescription ",
          "msg.MessageId 0:1766480000%abc", "msg.MessageType notification",
          "msg.NotificationOpened true", "msg.Priority high", "msg.RawData {\"chapter\":\"3\"}",
          "msg.TO /topics/all", "data key: chapter data value: 3",
          "data key: bonus data value: 500", "data key: a data value: 1",
          "msg.link https://example.jp/novel/news", "msg.TimeToLive 28.00:00:00",
          "msg.Notification.Title 新しい章", "msg.TitleLocalizationKey chapter_title",
          "msg.Body 第3章が届きました"}},
        {"no notification part, no data",
         bare,
         {"msg.CollapseKey ", "msg.Error ", "msg.ErrorDescription ", "msg.MessageId 0:2",
          "msg.MessageType ", "msg.NotificationOpened false", "msg.Priority ", "msg.RawData ",
          "msg.TO ", "msg.link ", "msg.TimeToLive 00:01:30.5000000"}},
        {"data in the message's order, no notification part",
         dataOnly,
         {"msg.CollapseKey ", "msg.Error ", "msg.ErrorDescription ", "msg.MessageId 0:2",
          "msg.MessageType ", "msg.NotificationOpened false", "msg.Priority ", "msg.RawData ",
          "msg.TO ", "data key: z data value: last", "data key: b data value: ", "msg.link ",
          "msg.TimeToLive 00:01:30.5000000"}},
    };

    // One component serves all the cases, so its listener is registered once; clearing the log
    // before each delivery keeps the cases apart.
    Place("push_token");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        push.Deliver(c.message);
        EXPECT_EQ(InfoLines(), c.lines);
        EXPECT_EQ(log.ErrorCount(), 0u);
    }
    EXPECT_TRUE(events.Events().empty());  // a message is only logged
}

}  // namespace
