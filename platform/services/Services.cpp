#include "platform/services/Services.h"

#include "platform/services/LogAnalytics.h"
#include "platform/services/LogLocalNotifications.h"
#include "platform/services/LogPushMessaging.h"

namespace services {

namespace {

struct Installed {
    LogLocalNotifications logNotifications;
    LogAnalytics logAnalytics;
    LogPushMessaging logPush;
    LocalNotifications* notifications = nullptr;
    Analytics* analytics = nullptr;
    PushMessaging* push = nullptr;
    ScriptedAdOutcomes* adOutcomes = nullptr;
};

Installed& State() {
    static Installed installed;
    return installed;
}

}  // namespace

LocalNotifications& Services::Notifications() {
    Installed& s = State();
    return s.notifications ? *s.notifications : s.logNotifications;
}

void Services::SetNotifications(LocalNotifications* notifications) {
    State().notifications = notifications;
}

Analytics& Services::Events() {
    Installed& s = State();
    return s.analytics ? *s.analytics : s.logAnalytics;
}

void Services::SetAnalytics(Analytics* analytics) {
    State().analytics = analytics;
}

PushMessaging& Services::Push() {
    Installed& s = State();
    return s.push ? *s.push : s.logPush;
}

void Services::SetPush(PushMessaging* push) {
    State().push = push;
}

bool Services::HasNotifications() {
    return State().notifications != nullptr;
}

bool Services::HasAnalytics() {
    return State().analytics != nullptr;
}

bool Services::HasPush() {
    return State().push != nullptr;
}

ScriptedAdOutcomes* Services::AdOutcomes() {
    return State().adOutcomes;
}

void Services::SetAdOutcomes(ScriptedAdOutcomes* outcomes) {
    State().adOutcomes = outcomes;
}

}  // namespace services
