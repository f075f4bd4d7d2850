/*
 * Connects the push service to analytics and the developer log. Start installs two callbacks: one
 * reports an arriving token as an event, the other turns a message into text through MessageLines
 * and logs each line. MessageLines touches no component state, so the listener can call it without
 * an instance.
 */
#include "game/core/FirebaseManager.h"

#include <cstdio>

#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace Scripts {

namespace {

// A duration as "[-][d.]hh:mm:ss[.fffffff]".
std::string DurationText(double seconds) {
    const engine::TimeSpan span = engine::TimeSpan::FromSeconds(seconds);
    // The sign is printed once, up front: dividing negative ticks would put a minus into each
    // part.
    const int64_t ticks = span.Ticks() < 0 ? -span.Ticks() : span.Ticks();
    const int64_t whole = ticks / engine::TimeSpan::TicksPerSecond;
    const int64_t fraction = ticks % engine::TimeSpan::TicksPerSecond;
    // 90061.5 seconds give 1 day, hour 25 % 24 = 1, minute 1501 % 60 = 1 and second 1, so
    // "1.01:01:01.5000000"; zero days or a zero fraction are left out.
    const long long days = static_cast<long long>(whole / 86400);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%s", span.Ticks() < 0 ? "-" : "");
    if (days) n += std::snprintf(text + n, sizeof text - n, "%lld.", days);
    n += std::snprintf(text + n, sizeof text - n, "%02d:%02d:%02d",
                       static_cast<int>(whole / 3600 % 24), static_cast<int>(whole / 60 % 60),
                       static_cast<int>(whole % 60));
    if (fraction)
        std::snprintf(text + n, sizeof text - n, ".%07lld", static_cast<long long>(fraction));
    return text;
}

}  // namespace

// Nine fixed lines come first and the notification's three last, only when there is one: two data
// entries make 13 lines without it, 16 with it.
std::vector<std::string> FirebaseManager::MessageLines(const services::PushMessage& message) {
    std::vector<std::string> lines = {
        "msg.CollapseKey " + message.collapseKey,
        "msg.Error " + message.error,
        "msg.ErrorDescription " + message.errorDescription,
        "msg.MessageId " + message.messageId,
        "msg.MessageType " + message.messageType,
        std::string("msg.NotificationOpened ") + (message.notificationOpened ? "true" : "false"),
        "msg.Priority " + message.priority,
        "msg.RawData " + message.rawData,
        "msg.TO " + message.to,
    };
    for (const auto& [key, value] : message.data)
        lines.push_back("data key: " + key + " data value: " + value);
    lines.push_back("msg.link " + message.link);
    lines.push_back("msg.TimeToLive " + DurationText(message.timeToLiveSeconds));
    if (const auto& notification = message.notification) {
        lines.push_back("msg.Notification.Title " + notification->title);
        lines.push_back("msg.TitleLocalizationKey " + notification->titleLocalizationKey);
        lines.push_back("msg.Body " + notification->body);
    }
    return lines;
}

void FirebaseManager::Start() {
    services::PushMessaging& push = services::Services::Push();
    // The event name is copied here, so changing the field after Start does not alter what is
    // reported.
    push.Initialize([eventName = _tokenEventName](const std::string& /*token*/) {
        services::Services::Events().LogEvent(eventName);
    });
    push.OnMessageReceived([](const services::PushMessage& message) {
        for (const std::string& line : MessageLines(message)) engine::Log::Info(line);
    });
}

}  // namespace Scripts
