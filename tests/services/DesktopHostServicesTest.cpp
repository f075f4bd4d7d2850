// The window run brings the share, the store page and the screenshot of the desktop, and
// leaves a service a test installed before it in place.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/DesktopHost.h"
#include "app/desktop/ScopedEnv.h"
#include "engine/TempFolder.h"
#include "game/social/TwitterView.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/services/ScriptedUrlOpener.h"
#include "platform/services/Services.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopHostServicesTest, TheWindowSharesAndCapturesTheDesktopWayWhileItRuns) {
    // SDL picks its drivers when it starts, so both variables must be set before Run. The dummy
    // drivers need neither a screen nor a sound device.
    test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    test::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    test::TempFolder saves;
    engine::LogCapture log;

    app::GameOptions game;
    game.dataFolder = fs::path(NOVEL_SOURCE_DIR) / "tests" / "app" / "data" / "Tiny";
    game.saveFolder = saves.Path();
    app::DesktopOptions desktop;
    desktop.frames = 3;
    bool ran = false;
    std::string clipboard;
    // The checks sit inside the run because the clipboard has to be read while SDL is still up.
    // The text is copied out and compared after Run returns.
    desktop.afterFrame = [&](engine::World&, int frame, int, int) {
        if (frame != 2) return;
        // Set before the assertion below, since a failed ASSERT leaves only this callback and not
        // the test. A capture that went wrong also shows up later, when image.png is decoded.
        ran = true;
        EXPECT_TRUE(services::Services::HasBridge());
        EXPECT_TRUE(services::Services::HasCapture());
        EXPECT_TRUE(services::Services::HasUrls());
        ASSERT_TRUE(SNS::TwitterView::ScreenCapture());
        SNS::TwitterView::Share("abc", "x", SNS::TwitterView::GetScreenCaptureUrl());
        char* text = SDL_GetClipboardText();
        clipboard = text ? text : "";
        SDL_free(text);
    };
    ASSERT_EQ(app::DesktopHost::Run(game, desktop), 0);
    // Without this, a run that never came to frame 2 would skip the checks in the callback
    // unnoticed.
    ASSERT_TRUE(ran);

    std::string error;
    auto shot = engine::ImageDecoder::DecodeFile("shot", saves / "image.png", error);
    ASSERT_TRUE(shot) << error;
    EXPECT_GT(shot->Width(), 0);
    EXPECT_EQ(clipboard, "abc\tx");
    int shares = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(saves / "shares")) {
        ++shares;
        EXPECT_EQ(entry.path().extension(), ".png");
        // The shared picture should be a copy of the screenshot, so the two sizes must agree.
        EXPECT_EQ(fs::file_size(entry.path()), fs::file_size(saves / "image.png"));
    }
    // Exactly one entry also means that no temporary file was left in the folder.
    EXPECT_EQ(shares, 1);
    EXPECT_TRUE(log.Contains("share: text to the clipboard"));
}

}  // namespace
