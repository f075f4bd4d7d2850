#pragma once
// A scripted phone for share tests: the bridge answers as Android does for a share (the
// activity, its context, the file provider, Uri.fromFile, the chooser), the screen capture
// writes its picture, the URL opener records, and the persistent data folder is a temporary
// one. Installs itself into services::Services and takes everything away again.
#include <string>

#include "engine/TempFolder.h"
#include "game/social/TwitterView.h"
#include "platform/engine/PersistentData.h"
#include "platform/services/ScriptedAndroidBridge.h"
#include "platform/services/ScriptedScreenCapture.h"
#include "platform/services/ScriptedUrlOpener.h"
#include "platform/services/Services.h"

namespace test {

struct SocialTestPhone {
    TempFolder folder;
    services::ScriptedAndroidBridge bridge;
    services::ScriptedScreenCapture capture;
    services::ScriptedUrlOpener urls;

    explicit SocialTestPhone(int sdk = 30) {
        AnswerAsPhone(bridge, sdk);
        services::Services::SetBridge(&bridge);
        services::Services::SetCapture(&capture);
        services::Services::SetUrls(&urls);
        engine::PersistentData::SetPath(folder.Path());
    }
    ~SocialTestPhone() {
        services::Services::SetBridge(nullptr);
        services::Services::SetCapture(nullptr);
        services::Services::SetUrls(nullptr);
        engine::PersistentData::SetPath({});
    }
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
};

}  // namespace test
