#include "game/social/TwitterView.h"

#include <optional>

#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/World.h"
#include "platform/services/Services.h"

namespace SNS {

namespace {

using services::AndroidBridge;
using services::BridgeError;
using services::BridgeObject;
using services::BridgeValue;

constexpr const char* kIntent = "android.content.Intent";

// A bridge object this share holds; released when the share leaves its scope, however it
// leaves. A failing release cannot be thrown from here (it may run while a BridgeError is
// already on its way), so it is logged.
class Held {
public:
    Held(AndroidBridge& bridge, const BridgeValue& value)
        : bridge_(bridge), object_(value.AsObject()) {}
    ~Held() {
        if (!object_) return;
        try {
            bridge_.Release(object_);
        } catch (const BridgeError& e) {
            engine::Log::Error(std::string("share: cannot release a bridge object: ") + e.what());
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    BridgeObject Object() const { return object_; }
    operator BridgeValue() const { return object_; }

private:
    AndroidBridge& bridge_;
    BridgeObject object_;
};

}  // namespace

bool TwitterView::ScreenCapture() {
    return services::Services::Capture().CaptureTo(GetScreenCaptureUrl());
}

std::string TwitterView::GetScreenCaptureUrl() {
    return (engine::PersistentData::Path() / "image.png").string();
}

void TwitterView::Share(const std::string& text) {
    _Share(text, {}, {});
}

void TwitterView::Share(const std::string& text, const std::string& url) {
    _Share(text, url, {});
}

void TwitterView::Share(const std::string& text, const std::string& url,
                        const std::string& textureUrl) {
    _Share(text, url, textureUrl);
}

void TwitterView::_Share(const std::string& text, const std::string& url,
                         const std::string& textureUrl) {
    AndroidBridge& bridge = services::Services::Bridge();
    // Before anything is created: without an activity there is nothing to release.
    BridgeObject activity = Activity(bridge);

    Held intent(bridge, bridge.Create(kIntent, {}));
    bridge.Call(intent.Object(), "setAction", {"android.intent.action.SEND"});
    bridge.Call(intent.Object(), "setType", {textureUrl.empty() ? "text/plain" : "image/png"});
    const std::string body = url.empty() ? text : text + "\t" + url;
    if (!body.empty())
        bridge.Call(intent.Object(), "putExtra", {"android.intent.extra.TEXT", body});

    // Declared in the order they are made, so they are released newest first.
    std::optional<Held> context;
    std::optional<Held> file;
    std::optional<Held> uri;
    if (!textureUrl.empty()) {
        if (bridge.GetStatic("android.os.Build$VERSION", "SDK_INT").AsInt() >= 24) {
            context.emplace(bridge, bridge.Call(activity, "getApplicationContext", {}));
            file.emplace(bridge, bridge.Create("java.io.File", {textureUrl}));
            uri.emplace(
                bridge,
                bridge.CallStatic("android.support.v4.content.FileProvider", "getUriForFile",
                                  {*context, std::string(ApplicationId) + ".fileprovider", *file}));
        } else {
            file.emplace(bridge, bridge.Create("java.io.File", {textureUrl}));
            uri.emplace(bridge, bridge.CallStatic("android.net.Uri", "fromFile", {*file}));
        }
        bridge.Call(intent.Object(), "putExtra", {"android.intent.extra.STREAM", *uri});
    }

    Held chooser(bridge, bridge.CallStatic(kIntent, "createChooser", {intent, ""}));
    bridge.Call(activity, "startActivity", {chooser});
}

BridgeObject TwitterView::Activity(AndroidBridge& bridge) {
    State& state = Current();
    if (state.activity && state.bridgeSerial == bridge.Serial()) return state.activity;
    // Another bridge's activity means nothing here; being its class's, it needs no release.
    state.activity = {};
    BridgeObject activity = bridge.GetStatic(state.clazz, CurrentActivityField).AsObject();
    if (!activity) throw BridgeError(state.clazz + "." + CurrentActivityField + " is null");
    state.activity = activity;
    state.bridgeSerial = bridge.Serial();
    return activity;
}

TwitterView::State& TwitterView::Current() {
    // The current World's, like the bridge it came from. Without a World the bridge is the
    // unavailable one, which never gives an activity to keep.
    if (engine::World* world = engine::World::Current()) return world->Context().Get<State>();
    static State none;
    return none;
}

}  // namespace SNS
