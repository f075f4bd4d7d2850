/*
 * Resolves a service at the moment of the call: the accessors look in the current World's context
 * by interface type and fall back to a shared default. The Has queries use the same lookup without
 * the fallback, which is how they tell an installed service from a default. Ad clients and
 * scripted outcomes have no default, so callers must handle null.
 */
#include "platform/services/Services.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include "platform/services/LogAnalytics.h"
#include "platform/services/LogLocalNotifications.h"
#include "platform/services/LogPushMessaging.h"
#include "platform/services/LogScreenCapture.h"
#include "platform/services/LogUrlOpener.h"
#include "platform/services/UnavailableAndroidBridge.h"

namespace services {

namespace {

// The logging defaults keep no state, so every World (and no World) shares them.
struct Defaults {
    LogLocalNotifications notifications;
    LogAnalytics analytics;
    LogPushMessaging push;
    UnavailableAndroidBridge bridge;
    LogUrlOpener urls;
    LogScreenCapture capture;
};

// Built on the first accessor call even when a host's service is installed, because the fallback
// argument is evaluated before the lookup.
Defaults& Default() {
    static Defaults defaults;
    return defaults;
}

template <typename S>
S* InstalledOne() {
    // Null stands for two cases here: no current World, or a World with nothing found for S.
    engine::World* world = engine::World::Current();
    return world ? world->Context().Find<S>() : nullptr;
}

template <typename S>
S& InstalledOr(S& fallback) {
    S* installed = InstalledOne<S>();
    return installed ? *installed : fallback;
}

}  // namespace

// The interface is spelled out because deducing S from the fallback would look up
// LogLocalNotifications instead.
LocalNotifications& Services::Notifications() {
    return InstalledOr<LocalNotifications>(Default().notifications);
}

Analytics& Services::Events() {
    return InstalledOr<Analytics>(Default().analytics);
}

PushMessaging& Services::Push() {
    return InstalledOr<PushMessaging>(Default().push);
}

bool Services::HasNotifications() {
    return InstalledOne<LocalNotifications>() != nullptr;
}

bool Services::HasAnalytics() {
    return InstalledOne<Analytics>() != nullptr;
}

bool Services::HasPush() {
    return InstalledOne<PushMessaging>() != nullptr;
}

std::unique_ptr<AdClient> Services::CreateAdClient() {
    AdClientFactory* factory = InstalledOne<AdClientFactory>();
    // An installed factory with an empty function counts as none; calling it would throw
    // std::bad_function_call.
    if (!factory || !factory->make) {
        engine::Log::Error("no ad client on this host: adverts will not be received");
        return nullptr;
    }
    return factory->make();
}

bool Services::HasAdClientFactory() {
    AdClientFactory* factory = InstalledOne<AdClientFactory>();
    return factory && factory->make;
}

AndroidBridge& Services::Bridge() {
    return InstalledOr<AndroidBridge>(Default().bridge);
}

UrlOpener& Services::Urls() {
    return InstalledOr<UrlOpener>(Default().urls);
}

ScreenCapture& Services::Capture() {
    return InstalledOr<ScreenCapture>(Default().capture);
}

bool Services::HasBridge() {
    return InstalledOne<AndroidBridge>() != nullptr;
}

bool Services::HasUrls() {
    return InstalledOne<UrlOpener>() != nullptr;
}

bool Services::HasCapture() {
    return InstalledOne<ScreenCapture>() != nullptr;
}

ScriptedAdOutcomes* Services::AdOutcomes() {
    return InstalledOne<ScriptedAdOutcomes>();
}

}  // namespace services
