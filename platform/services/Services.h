#pragma once
// Where the game finds the phone's services: in the current World (engine::World::Current()),
// where the host installs its implementations (the desktop ones, or the scripted ones of a
// driver run) through scoped installs that put back what was there when they end. Without a
// current World, or with nothing installed, each service is a logging default, never null.
//
//   engine::Installed<services::LocalNotifications> notes(world, scripted);  // the host
//   services::Services::Notifications().Schedule(1, "べるな", "会いに来てね", 3600);
//   services::Services::Events().LogEvent("tutorial_end");
//   services::Services::Push().OnMessageReceived([](const services::PushMessage& m) { ... });
//   if (auto* ads = services::Services::AdOutcomes()) ads->Next(services::AdKind::Rewarded);
//
// Main thread only. An install borrows what it is given (or owns what it is handed in a
// unique_ptr) and must end before the World does. AdOutcomes() is null unless a driver run
// queued outcomes (the ad client then behaves as on the desktop). Two Worlds never see each
// other's services.
#include <functional>
#include <memory>

#include "platform/engine/WorldContext.h"

#include "platform/services/AdClient.h"
#include "platform/services/Analytics.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/UrlOpener.h"

namespace services {

// The ad client maker a host installs (engine::Installed<AdClientFactory>).
struct AdClientFactory {
    std::function<std::unique_ptr<AdClient>()> make;
};

class Services {
public:
    static LocalNotifications& Notifications();
    static Analytics& Events();
    static PushMessaging& Push();
    // True while a host's implementation is installed (not the logging default): a host
    // that finds one already there leaves it in place.
    static bool HasNotifications();
    static bool HasAnalytics();
    static bool HasPush();
    // Without a host's bridge every call is a BridgeError ("no Android bridge"); without a
    // URL opener or a screen capture each call logs one line and returns false.
    static AndroidBridge& Bridge();
    static UrlOpener& Urls();
    static ScreenCapture& Capture();
    // The ad client AdManager owns: made by the host's factory (the desktop's stand-in
    // adverts, the scripted client of a driver run); null, with one error line, when the
    // host installed none (every advert then fails as not received).
    static std::unique_ptr<AdClient> CreateAdClient();
    static bool HasAdClientFactory();
    static bool HasBridge();
    static bool HasUrls();
    static bool HasCapture();
    static ScriptedAdOutcomes* AdOutcomes();
};

}  // namespace services
