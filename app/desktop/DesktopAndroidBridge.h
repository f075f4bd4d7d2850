#pragma once
// The Android bridge of the desktop window: it plays the few Java classes a share uses and
// presents the share the desktop way, the text to the clipboard and the picture saved.
//
//   app::DesktopAndroidBridge bridge;          // SDL's video must be up for the clipboard
//   engine::Installed<services::AndroidBridge> installed(world, bridge);
//   SNS::TwitterView::Share("ほしふるソラネ", url, picture);
//   // log: share: text to the clipboard ("ほしふるソラネ\t..."), picture
//   <save>/shares/share-...png
//
// Understood: android.content.Intent (setAction, setType, putExtra of a text or a Uri, the
// static createChooser), android.os.Build$VERSION.SDK_INT (30), the player activity's
// currentActivity with getApplicationContext and startActivity, the static getUriForFile of
// android.support.v4.content.FileProvider, android.net.Uri.fromFile, java.io.File of a path.
// startActivity of a SEND intent (or a chooser of one) puts its text on the clipboard and
// copies its picture to <persistent data>/shares/share-YYYYMMDD-HHMMSS.png (written aside,
// then renamed; a second share in the same second gets "-2"), with one log line naming
// both. A picture that cannot be copied, or a clipboard SDL refuses, is an error line; the
// rest of the share still happens. Any other class, method or field, wrong arguments, or a
// released or unknown object is a BridgeError. Main thread only.
// Not supported: other intents, several pictures in one share, reading the clipboard back.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/services/AndroidBridge.h"

namespace app {

class DesktopAndroidBridge final : public services::AndroidBridge {
public:
    // The engine's player class, whose static currentActivity is the running activity.
    static constexpr const char* PlayerActivityClass = "jp.novelgame.engine.GameActivity";
    static constexpr int SdkInt = 30;

    DesktopAndroidBridge();

    services::BridgeObject Create(std::string_view className,
                                  const services::BridgeArgs& args) override;
    services::BridgeValue Call(services::BridgeObject object, std::string_view method,
                               const services::BridgeArgs& args) override;
    services::BridgeValue CallStatic(std::string_view className, std::string_view method,
                                     const services::BridgeArgs& args) override;
    services::BridgeValue GetStatic(std::string_view className, std::string_view field) override;
    void Release(services::BridgeObject object) override;

    // Objects handed out and not released (the activity is the class's and not counted).
    size_t LiveObjects() const { return objects_.size() - 1; }

private:
    struct Intent {
        std::string action;
        std::string type;
        std::map<std::string, std::string> texts;
        std::optional<std::filesystem::path> stream;
    };
    enum class Kind { Activity, Context, Intent, Chooser, File, Uri };
    struct Object {
        Kind kind;
        Intent intent;               // Intent; the target of a Chooser
        std::filesystem::path path;  // File, Uri
    };

    Object& Find(services::BridgeObject object, std::string_view method);
    const Object& ArgObject(const services::BridgeArgs& args, size_t index, Kind kind,
                            std::string_view method);
    services::BridgeObject Add(Object object);
    void StartActivity(const Object& target);

    std::map<int64_t, Object> objects_;
    int64_t nextId_ = 1;
    services::BridgeObject activity_;
};

}  // namespace app
