#pragma once
// Where the game finds the phone's services. The host installs its implementations at start
// (the desktop ones, or the scripted ones of a driver run); until then, and after an
// implementation is taken away with nullptr, each service is a logging default, never null.
//
//   services::Services::SetNotifications(&scripted);     // the host; must outlive its use
//   services::Services::Notifications().Schedule(1, "べるな", "会いに来てね", 3600);
//   services::Services::Events().LogEvent("tutorial_end");
//   services::Services::Push().OnMessageReceived([](const services::PushMessage& m) { ... });
//   if (auto* ads = services::Services::AdOutcomes()) ads->Next(services::AdKind::Rewarded);
//
// Process-wide and main thread only. The holder does not own what it is given: a host that
// installs a service removes it (nullptr) before destroying it. AdOutcomes() is null
// unless a driver run queued outcomes (the ad client then behaves as on the desktop).
// Not supported: several games in one process with different services.
#include <functional>
#include <memory>

#include "platform/services/AdClient.h"
#include "platform/services/Analytics.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/UrlOpener.h"

namespace services {

class Services {
public:
    static LocalNotifications& Notifications();
    static void SetNotifications(LocalNotifications* notifications);
    static Analytics& Events();
    static void SetAnalytics(Analytics* analytics);
    static PushMessaging& Push();
    static void SetPush(PushMessaging* push);
    // True while a host's implementation is installed (not the logging default): a host
    // that finds one already there leaves it in place.
    static bool HasNotifications();
    static bool HasAnalytics();
    static bool HasPush();
    // Without a host's bridge every call is a BridgeError ("no Android bridge"); without a
    // URL opener or a screen capture each call logs one line and returns false.
    static AndroidBridge& Bridge();
    static void SetBridge(AndroidBridge* bridge);
    static UrlOpener& Urls();
    static void SetUrls(UrlOpener* urls);
    static ScreenCapture& Capture();
    static void SetCapture(ScreenCapture* capture);
    // The ad client AdManager owns: made by the host's factory (the desktop's stand-in
    // adverts, the scripted client of a driver run); null, with one error line, when the
    // host installed none (every advert then fails as not received).
    static std::unique_ptr<AdClient> CreateAdClient();
    static void SetAdClientFactory(std::function<std::unique_ptr<AdClient>()> factory);
    static bool HasAdClientFactory();
    static bool HasBridge();
    static bool HasUrls();
    static bool HasCapture();
    static ScriptedAdOutcomes* AdOutcomes();
    static void SetAdOutcomes(ScriptedAdOutcomes* outcomes);
};

}  // namespace services
