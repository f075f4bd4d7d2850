#pragma once
// A scripted phone for share tests: the bridge answers as Android does for a share (the
// activity, its context, the file provider, Uri.fromFile, the chooser), the screen capture
// writes its picture, the URL opener records, and the persistent data folder is a temporary
// one. Installs its services in a World (its own unless given one) while it lives; a test
// takes one away by resetting its install.
#include <memory>
#include <optional>
#include <string>

#include "engine/TempFolder.h"
#include "game/social/TwitterView.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/World.h"
#include "platform/services/ScriptedAndroidBridge.h"
#include "platform/services/ScriptedScreenCapture.h"
#include "platform/services/ScriptedUrlOpener.h"
#include "platform/services/Services.h"

namespace test {

struct SocialTestPhone {
    std::unique_ptr<engine::World> ownWorld;
    engine::World& world;
    TempFolder folder;
    services::ScriptedAndroidBridge bridge;
    services::ScriptedScreenCapture capture;
    services::ScriptedUrlOpener urls;
    std::optional<engine::Installed<services::AndroidBridge>> bridgeInstalled;
    std::optional<engine::Installed<services::ScreenCapture>> captureInstalled;
    std::optional<engine::Installed<services::UrlOpener>> urlsInstalled;

    explicit SocialTestPhone(int sdk = 30) : SocialTestPhone(nullptr, sdk) {}
    explicit SocialTestPhone(engine::World& in, int sdk = 30) : SocialTestPhone(&in, sdk) {}
    ~SocialTestPhone() { engine::PersistentData::SetPath({}); }
    SocialTestPhone(const SocialTestPhone&) = delete;

    // Sets `bridge` up to answer a share as a phone at API level `sdk` does.
    static void AnswerAsPhone(services::ScriptedAndroidBridge& bridge, int sdk) {
        bridge.SetStaticField("android.os.Build$VERSION", "SDK_INT", sdk);
        bridge.SetStaticField(SNS::TwitterView::PlayerActivityClass,
                              SNS::TwitterView::CurrentActivityField,
                              bridge.JavaObject(SNS::TwitterView::PlayerActivityClass));
        bridge.ReturnsObject("getApplicationContext", "android.content.Context");
        bridge.ReturnsObject("android.support.v4.content.FileProvider.getUriForFile",
                             "android.net.Uri");
        bridge.ReturnsObject("android.net.Uri.fromFile", "android.net.Uri");
        bridge.ReturnsObject("android.content.Intent.createChooser", "android.content.Intent");
    }
    SocialTestPhone& operator=(const SocialTestPhone&) = delete;

private:
    SocialTestPhone(engine::World* in, int sdk)
        : ownWorld(in ? nullptr : std::make_unique<engine::World>()), world(in ? *in : *ownWorld) {
        AnswerAsPhone(bridge, sdk);
        bridgeInstalled.emplace(world, bridge);
        captureInstalled.emplace(world, capture);
        urlsInstalled.emplace(world, urls);
        engine::PersistentData::SetPath(folder.Path());
    }
};

}  // namespace test
