#include "platform/services/Services.h"

#include "platform/engine/Log.h"

#include "platform/services/LogAnalytics.h"
#include "platform/services/LogLocalNotifications.h"
#include "platform/services/LogPushMessaging.h"
#include "platform/services/LogScreenCapture.h"
#include "platform/services/LogUrlOpener.h"
#include "platform/services/UnavailableAndroidBridge.h"

namespace services {

namespace {

struct Installed {
    LogLocalNotifications logNotifications;
    LogAnalytics logAnalytics;
    LogPushMessaging logPush;
    UnavailableAndroidBridge noBridge;
    LogUrlOpener logUrls;
    LogScreenCapture logCapture;
    std::function<std::unique_ptr<AdClient>()> adClientFactory;
    AndroidBridge* bridge = nullptr;
    UrlOpener* urls = nullptr;
    ScreenCapture* capture = nullptr;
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

std::unique_ptr<AdClient> Services::CreateAdClient() {
    Installed& s = State();
    if (!s.adClientFactory) {
        engine::Log::Error("no ad client on this host: adverts will not be received");
        return nullptr;
    }
    return s.adClientFactory();
}

void Services::SetAdClientFactory(std::function<std::unique_ptr<AdClient>()> factory) {
    State().adClientFactory = std::move(factory);
}

bool Services::HasAdClientFactory() {
    return static_cast<bool>(State().adClientFactory);
}

AndroidBridge& Services::Bridge() {
    Installed& s = State();
    return s.bridge ? *s.bridge : s.noBridge;
}

void Services::SetBridge(AndroidBridge* bridge) {
    State().bridge = bridge;
}

UrlOpener& Services::Urls() {
    Installed& s = State();
    return s.urls ? *s.urls : s.logUrls;
}

void Services::SetUrls(UrlOpener* urls) {
    State().urls = urls;
}

ScreenCapture& Services::Capture() {
    Installed& s = State();
    return s.capture ? *s.capture : s.logCapture;
}

void Services::SetCapture(ScreenCapture* capture) {
    State().capture = capture;
}

bool Services::HasBridge() {
    return State().bridge != nullptr;
}

bool Services::HasUrls() {
    return State().urls != nullptr;
}

bool Services::HasCapture() {
    return State().capture != nullptr;
}

ScriptedAdOutcomes* Services::AdOutcomes() {
    return State().adOutcomes;
}

void Services::SetAdOutcomes(ScriptedAdOutcomes* outcomes) {
    State().adOutcomes = outcomes;
}

}  // namespace services
