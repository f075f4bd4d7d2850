/*
 * Checks that the game's share call, made through the Java-style bridge, ends up on the desktop as
 * clipboard text and a copied picture file. The fixture installs the bridge into a World with a
 * fixed wall clock and points the save path at a temporary folder, so the saved file names can be
 * predicted. The sharing tests go in through TwitterView and look at the clipboard, the shares
 * folder, the log and the count of live bridge objects. The last test calls the bridge directly
 * and expects an exception for each request it does not support.
 */
#include "app/desktop/DesktopAndroidBridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/desktop/ScopedEnv.h"
#include "engine/TempFolder.h"
#include "game/social/TwitterView.h"
#include "platform/engine/Clock.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/services/Services.h"

namespace {

namespace fs = std::filesystem;
using services::BridgeError;
using services::BridgeObject;

// Reads in binary mode so that no byte is translated on the way. A file that cannot be opened
// gives an empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The desktop bridge installed over SDL's dummy video, a save folder and a wall clock at
// 2026-12-23 19:24:05.
struct DesktopShare : ::testing::Test {
    // Members are built in the order they are declared, so the dummy driver is set before videoUp
    // starts SDL further down. They are destroyed in reverse, so the installed service is taken
    // out while the bridge and the world still exist.
    test::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    test::TempFolder folder;
    engine::VirtualWallClock wall{engine::DateTime::FromParts(2026, 12, 23, 19, 24, 5)};
    engine::World world{&wall};
    engine::LogCapture log;
    app::DesktopAndroidBridge bridge;
    engine::Installed<services::AndroidBridge> installed{world, bridge};
    // The result is kept instead of asserted here, because a gtest ASSERT cannot be used in a
    // constructor. Tests that need the clipboard assert it first, and the destructor shuts down
    // only a subsystem that did start.
    bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;

    DesktopShare() { engine::PersistentData::SetPath(folder.Path()); }
    ~DesktopShare() override {
        // The destructor body runs before the members are destroyed, so the global save path is
        // cleared before the temporary folder goes away.
        engine::PersistentData::SetPath({});
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::string Clipboard() const {
        // SDL hands over an allocated string that must go back through SDL_free, so the text is
        // copied before it is released.
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    }
};

TEST_F(DesktopShare, PutsTheTextOnTheClipboardAndSavesThePictureBesideTheSaves) {
    ASSERT_TRUE(videoUp) << SDL_GetError();
    const fs::path picture = folder / "image.png";
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // Share reads it.
    std::ofstream(picture, std::ios::binary) << "\x89PNG not really, but copied byte for byte";

    SNS::TwitterView::Share("ほしふるソラネ", "https://example.com/app", picture.string());
    // The name comes from the fixed wall clock: 2026-12-23 19:24:05 becomes 20261223-192405.
    const fs::path saved = folder / "shares" / "share-20261223-192405.png";
    // Text and address are joined by a tab. With an empty address, as in the second share below,
    // no tab is added.
    EXPECT_EQ(Clipboard(), "ほしふるソラネ\thttps://example.com/app");
    EXPECT_EQ(Bytes(saved), Bytes(picture));
    EXPECT_TRUE(
        log.Contains("share: text to the clipboard (\"ほしふるソラネ\thttps://example.com/app\"), "
                     "picture " +
                     saved.string()));
    EXPECT_EQ(log.ErrorCount(), 0u);
    // The objects created on the bridge during the share have been released again by the time it
    // returns.
    EXPECT_EQ(bridge.LiveObjects(), 0u);

    // The virtual clock has not moved, so this share arrives at the same file name and has to take
    // the suffix -2.
    SNS::TwitterView::Share("again", "", picture.string());
    EXPECT_EQ(Bytes(folder / "shares" / "share-20261223-192405-2.png"), Bytes(picture))
        << "a second share in the same second keeps the first picture";
    EXPECT_EQ(Clipboard(), "again");
    EXPECT_FALSE(fs::exists(folder / "shares" / "share-20261223-192405-2.png.part"));

    SNS::TwitterView::Share("only text");
    EXPECT_EQ(Clipboard(), "only text");
    EXPECT_TRUE(log.Contains("share: text to the clipboard (\"only text\"), no picture"));
    EXPECT_EQ(bridge.LiveObjects(), 0u);
}

TEST_F(DesktopShare, AMissingPictureIsAnErrorLineAndTheTextIsStillShared) {
    ASSERT_TRUE(videoUp) << SDL_GetError();
    SNS::TwitterView::Share("abc", "", (folder / "never-captured.png").string());
    EXPECT_EQ(Clipboard(), "abc");
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("picture not saved"));
    EXPECT_FALSE(fs::exists(folder / "shares" / "share-20261223-192405.png"));
}

TEST_F(DesktopShare, WhatAPhoneWouldNotKnowIsABridgeError) {
    // Only intent and file stay live through the cases below, which is where the final count of 2
    // comes from.
    BridgeObject intent = bridge.Create("android.content.Intent", {});
    BridgeObject activity =
        bridge.GetStatic(app::DesktopAndroidBridge::PlayerActivityClass, "currentActivity")
            .AsObject();
    BridgeObject file = bridge.Create("java.io.File", {"/x.png"});
    BridgeObject gone = bridge.Create("android.content.Intent", {});
    bridge.Release(gone);
    // Each fault is wrapped in a function so that it is raised inside EXPECT_THROW and not while
    // the table is being built.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unknown class", [&] { bridge.Create("android.widget.Toast", {}); }},
        {"unknown method", [&] { bridge.Call(intent, "getData", {}); }},
        {"unknown static method", [&] { bridge.CallStatic("android.net.Uri", "parse", {"x"}); }},
        {"unknown static field", [&] { bridge.GetStatic("android.os.Build", "MODEL"); }},
        {"wrong argument count", [&] { bridge.Call(intent, "setAction", {}); }},
        {"a text where an object goes",
         [&] { bridge.CallStatic("android.net.Uri", "fromFile", {"/x"}); }},
        {"an object of another class",
         [&] {
             bridge.CallStatic("android.content.Intent", "createChooser", {file, ""});
         }},
        {"released object", [&] { bridge.Call(gone, "setType", {"text/plain"}); }},
        {"releasing twice", [&] { bridge.Release(gone); }},
        {"the activity is the class's", [&] { bridge.Release(activity); }},
        {"an intent nobody handles",
         [&] {
             bridge.Call(intent, "setAction", {"android.intent.action.VIEW"});
             bridge.Call(activity, "startActivity", {intent});
         }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(call(), BridgeError);
    }
    // The failed calls added no objects, the released intent is gone, and the activity is not
    // counted because it belongs to its class.
    EXPECT_EQ(bridge.LiveObjects(), 2u);
    EXPECT_EQ(bridge.GetStatic("android.os.Build$VERSION", "SDK_INT").AsInt(), 30);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
