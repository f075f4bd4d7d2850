#include "app/desktop/DesktopAndroidBridge.h"

#include <SDL.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/Time.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using services::BridgeArgs;
using services::BridgeError;
using services::BridgeObject;
using services::BridgeValue;

constexpr std::string_view kIntentClass = "android.content.Intent";
constexpr std::string_view kSend = "android.intent.action.SEND";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";
constexpr std::string_view kExtraStream = "android.intent.extra.STREAM";

[[noreturn]] void Fail(std::string text) {
    throw BridgeError(std::move(text));
}

// Has to run before TextArg or ArgObject, since both index into args without a bounds check of
// their own.
void ExpectArgs(const BridgeArgs& args, size_t count, std::string_view method) {
    if (args.size() != count)
        Fail(std::string(method) + " takes " + std::to_string(count) + " arguments, not " +
             std::to_string(args.size()));
}

// The result refers into args and lives no longer than they do. Indexes count from 0, but the
// messages count from 1.
const std::string& TextArg(const BridgeArgs& args, size_t index, std::string_view method) {
    if (const auto* text = std::get_if<std::string>(&args[index].Get())) return *text;
    Fail(std::string(method) + ": argument " + std::to_string(index + 1) + " is " +
         args[index].ToString() + ", not a text");
}

// Beside the earlier shares, never over one: "-2", "-3" within the same second.
fs::path NewSharePath() {
    engine::DateTime now = engine::Time::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "share-%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    fs::path folder = engine::PersistentData::Path() / "shares";
    fs::path path = folder / (std::string(stamp) + ".png");
    std::error_code ec;
    // Only picks a name; nothing is created yet. If exists itself fails it returns false, which
    // ends the loop and leaves the trouble for the copy to report.
    for (int n = 2; fs::exists(path, ec); ++n)
        path = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return path;
}

// Empty on success, else why the picture was not copied.
std::string CopyAside(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A failure here is not checked: without the folder, the copy below fails too.
    fs::create_directories(to.parent_path(), ec);
    // The copy goes to a ".part" file in the same folder and is renamed when whole, so a cut-off
    // copy never sits under the final name.
    fs::path aside = to;
    aside += ".part";
    if (!fs::copy_file(from, aside, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(aside, ec);
        return "cannot copy " + from.string() + ": " + ec.message();
    }
    fs::rename(aside, to, ec);
    if (!ec) return {};
    std::string why = "cannot write " + to.string() + ": " + ec.message();
    fs::remove(aside, ec);
    return why;
}

}  // namespace

DesktopAndroidBridge::DesktopAndroidBridge() {
    // Made once and kept: GetStatic hands out this same id every time, and Release refuses it.
    activity_ = Add({Kind::Activity, {}, {}});
}

BridgeObject DesktopAndroidBridge::Create(std::string_view className, const BridgeArgs& args) {
    if (className == kIntentClass) {
        ExpectArgs(args, 0, "new android.content.Intent");
        return Add({Kind::Intent, {}, {}});
    }
    if (className == "java.io.File") {
        ExpectArgs(args, 1, "new java.io.File");
        // The path is not checked here; a missing file shows up when the share tries to copy it.
        return Add({Kind::File, {}, fs::path(TextArg(args, 0, "new java.io.File"))});
    }
    Fail("no class " + std::string(className) + " on this host");
}

BridgeValue DesktopAndroidBridge::Call(BridgeObject object, std::string_view method,
                                       const BridgeArgs& args) {
    // Throws for a null or released object before the method name is looked at.
    Object& target = Find(object, method);
    if (target.kind == Kind::Intent) {
        if (method == "setAction" || method == "setType") {
            // StartActivity acts on the action but does not read the type.
            ExpectArgs(args, 1, method);
            (method == "setAction" ? target.intent.action : target.intent.type) =
                TextArg(args, 0, method);
            return {};
        }
        if (method == "putExtra") {
            ExpectArgs(args, 2, method);
            const std::string& key = TextArg(args, 0, method);
            // The value's type decides where it goes: a text is stored under its key, replacing an
            // earlier one, and anything else must be a Uri object, whose path becomes the picture.
            if (std::holds_alternative<std::string>(args[1].Get()))
                target.intent.texts[key] = TextArg(args, 1, method);
            else
                target.intent.stream = ArgObject(args, 1, Kind::Uri, method).path;
            return {};
        }
    } else if (target.kind == Kind::Activity) {
        if (method == "getApplicationContext") {
            ExpectArgs(args, 0, method);
            // Every call adds a new entry, which the caller has to release.
            return Add({Kind::Context, {}, {}});
        }
        if (method == "startActivity") {
            ExpectArgs(args, 1, method);
            if (std::holds_alternative<BridgeObject>(args[0].Get())) {
                const Object& intent = Find(args[0].AsObject(), method);
                // A chooser carries its own intent, so both kinds go down the same path. Other
                // objects, and values that are no object, end at the Fail below.
                if (intent.kind == Kind::Intent || intent.kind == Kind::Chooser) {
                    StartActivity(intent);
                    return {};
                }
            }
            Fail("startActivity: argument 1 is not an intent");
        }
    }
    // Also where any call on a File, Uri, Context or Chooser ends, as those serve only as
    // arguments.
    Fail("no method " + std::string(method) + " of object #" + std::to_string(object.id) +
         " on this host");
}

BridgeValue DesktopAndroidBridge::CallStatic(std::string_view className, std::string_view method,
                                             const BridgeArgs& args) {
    if (className == kIntentClass && method == "createChooser") {
        ExpectArgs(args, 2, method);
        const Object& intent = ArgObject(args, 0, Kind::Intent, method);
        TextArg(args, 1, method);  // the chooser's title: the desktop shows none
        // The chooser gets a copy of the intent, so changing or releasing the original afterwards
        // does not affect it.
        return Add({Kind::Chooser, intent.intent, {}});
    }
    if (className == "android.support.v4.content.FileProvider" && method == "getUriForFile") {
        ExpectArgs(args, 3, method);
        // Called for its check alone: it throws unless the argument is a live Context.
        ArgObject(args, 0, Kind::Context, method);
        TextArg(args, 1, method);  // the authority: every file here is the game's own
        // Gives the same kind of object as Uri.fromFile below, so a share treats both alike.
        return Add({Kind::Uri, {}, ArgObject(args, 2, Kind::File, method).path});
    }
    if (className == "android.net.Uri" && method == "fromFile") {
        ExpectArgs(args, 1, method);
        return Add({Kind::Uri, {}, ArgObject(args, 0, Kind::File, method).path});
    }
    Fail("no static method " + std::string(className) + "." + std::string(method) +
         " on this host");
}

BridgeValue DesktopAndroidBridge::GetStatic(std::string_view className, std::string_view field) {
    if (className == "android.os.Build$VERSION" && field == "SDK_INT") return SdkInt;
    if (className == PlayerActivityClass && field == "currentActivity") return activity_;
    Fail("no static field " + std::string(className) + "." + std::string(field) + " on this host");
}

void DesktopAndroidBridge::Release(BridgeObject object) {
    // Releasing null does nothing, but releasing the same object twice throws, because the second
    // erase removes no entry.
    if (!object) return;
    if (object == activity_) Fail("the activity belongs to its class and is not released");
    if (objects_.erase(object.id) == 0)
        Fail("object #" + std::to_string(object.id) + " is unknown or released");
}

// The reference points into objects_, so it must not be used after that object is released.
DesktopAndroidBridge::Object& DesktopAndroidBridge::Find(BridgeObject object,
                                                         std::string_view method) {
    if (!object) Fail(std::string(method) + ": null object");
    auto found = objects_.find(object.id);
    if (found == objects_.end())
        Fail(std::string(method) + ": object #" + std::to_string(object.id) +
             " is unknown or released");
    return found->second;
}

// Checks in turn that the argument is an object, that it is still in the table and that it has the
// wanted kind, each with its own message.
const DesktopAndroidBridge::Object& DesktopAndroidBridge::ArgObject(const BridgeArgs& args,
                                                                    size_t index, Kind kind,
                                                                    std::string_view method) {
    const auto* object = std::get_if<BridgeObject>(&args[index].Get());
    if (!object)
        Fail(std::string(method) + ": argument " + std::to_string(index + 1) + " is " +
             args[index].ToString() + ", not an object");
    const Object& found = Find(*object, method);
    if (found.kind != kind)
        Fail(std::string(method) + ": argument " + std::to_string(index + 1) +
             " is an object of another class");
    return found;
}

BridgeObject DesktopAndroidBridge::Add(Object object) {
    // Ids only count up and are not handed out again, so a stale id is reported as released
    // instead of reaching a newer object.
    BridgeObject id{nextId_++};
    objects_.emplace(id.id, std::move(object));
    return id;
}

void DesktopAndroidBridge::StartActivity(const Object& target) {
    const Intent& intent = target.intent;
    // Sending is the one action handled; an intent whose action was never set fails here as well.
    if (intent.action != kSend) Fail("no activity on this host handles " + intent.action);

    // Collects the outcome of both halves, which do not depend on each other: a failed clipboard
    // still lets the picture be saved. An intent with the text Hi and no stream logs: share: text
    // to the clipboard ("Hi"), no picture.
    std::string line = "share: ";
    auto text = intent.texts.find(std::string(kExtraText));
    if (text == intent.texts.end() || text->second.empty()) {
        line += "no text";
    } else if (SDL_SetClipboardText(text->second.c_str()) != 0) {
        engine::Log::Error(std::string("share: cannot set the clipboard: ") + SDL_GetError());
        line += "text not copied";
    } else {
        line += "text to the clipboard (\"" + text->second + "\")";
    }
    if (!intent.stream) {
        line += ", no picture";
    } else {
        fs::path saved = NewSharePath();
        // An empty reason means the copy succeeded.
        if (std::string why = CopyAside(*intent.stream, saved); why.empty()) {
            line += ", picture " + saved.string();
        } else {
            engine::Log::Error("share: " + why);
            line += ", picture not saved";
        }
    }
    engine::Log::Info(line);
}

}  // namespace app
