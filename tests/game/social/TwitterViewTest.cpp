/*
 * Checks the exact sequence of Java calls that a share makes, by running it against a scripted
 * bridge and comparing the recorded lines. Each test builds its own phone, which installs the
 * bridge, the screen capture and the data folder that the static TwitterView functions then find
 * without being handed them. Objects appear as #1, #2 and so on in the order they are made, so the
 * expected lines fix both the order of calls and which object each call uses. The failure tests
 * use the same record to show that what a share made is released, newest first, before the error
 * reaches the caller. The activity is kept between shares on one bridge, so its read shows only in
 * the first.
 */
#include "game/social/TwitterView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/social/SocialTestPhone.h"
#include "platform/engine/Log.h"

using SNS::TwitterView;
using Lines = std::vector<std::string>;

namespace {

// The lines a share adds after the activity was read (#1 is the activity).
Lines SharedSince(const services::ScriptedAndroidBridge& bridge, size_t from) {
    // `from` must not exceed the number of recorded lines. With 1 it drops the activity read,
    // which comes first on a fresh phone.
    Lines all = bridge.Lines();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
}

// Covers both sides of the API 24 boundary, plus a newer level. From 24 on, the file provider
// needs the application context, which takes #3 and moves the file to #4, the URI to #5 and the
// chooser to #6. At 23 no context is fetched, so the same objects are #3, #4 and #5.
TEST(TwitterViewTest, SharesThePictureThroughTheFileProviderFromApi24AndAFileUriBefore) {
    const std::string picture = "/data/files/image.png";
    struct Case {
        int sdk;
        Lines lines;
    };
    const Case cases[] = {
        {30,
         {"GetStatic jp.novelgame.engine.GameActivity.currentActivity -> #1",
          "Create android.content.Intent() -> #2",
          "Call #2.setAction(\"android.intent.action.SEND\")", "Call #2.setType(\"image/png\")",
          "Call #2.putExtra(\"android.intent.extra.TEXT\", \"abc\tx\")",
          "GetStatic android.os.Build$VERSION.SDK_INT -> 30",
          "Call #1.getApplicationContext() -> #3",
          "Create java.io.File(\"/data/files/image.png\") -> #4",
          "CallStatic android.support.v4.content.FileProvider.getUriForFile(#3, "
          "\"jp.novelgame.hoshifuru.fileprovider\", #4) -> #5",
          "Call #2.putExtra(\"android.intent.extra.STREAM\", #5)",
          "CallStatic android.content.Intent.createChooser(#2, \"\") -> #6",
          "Call #1.startActivity(#6)", "Release #6", "Release #5", "Release #4", "Release #3",
          "Release #2"}},
        {24,
         {"GetStatic jp.novelgame.engine.GameActivity.currentActivity -> #1",
          "Create android.content.Intent() -> #2",
          "Call #2.setAction(\"android.intent.action.SEND\")", "Call #2.setType(\"image/png\")",
          "Call #2.putExtra(\"android.intent.extra.TEXT\", \"abc\tx\")",
          "GetStatic android.os.Build$VERSION.SDK_INT -> 24",
          "Call #1.getApplicationContext() -> #3",
          "Create java.io.File(\"/data/files/image.png\") -> #4",
          "CallStatic android.support.v4.content.FileProvider.getUriForFile(#3, "
          "\"jp.novelgame.hoshifuru.fileprovider\", #4) -> #5",
          "Call #2.putExtra(\"android.intent.extra.STREAM\", #5)",
          "CallStatic android.content.Intent.createChooser(#2, \"\") -> #6",
          "Call #1.startActivity(#6)", "Release #6", "Release #5", "Release #4", "Release #3",
          "Release #2"}},
        {23,
         {"GetStatic jp.novelgame.engine.GameActivity.currentActivity -> #1",
          "Create android.content.Intent() -> #2",
          "Call #2.setAction(\"android.intent.action.SEND\")", "Call #2.setType(\"image/png\")",
          "Call #2.putExtra(\"android.intent.extra.TEXT\", \"abc\tx\")",
          "GetStatic android.os.Build$VERSION.SDK_INT -> 23",
          "Create java.io.File(\"/data/files/image.png\") -> #3",
          "CallStatic android.net.Uri.fromFile(#3) -> #4",
          "Call #2.putExtra(\"android.intent.extra.STREAM\", #4)",
          "CallStatic android.content.Intent.createChooser(#2, \"\") -> #5",
          "Call #1.startActivity(#5)", "Release #5", "Release #4", "Release #3", "Release #2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("API " + std::to_string(c.sdk));
        // A new phone for each case restarts the numbering at #1 and makes the share read the
        // activity again, so the expected lists can be complete.
        test::SocialTestPhone phone(c.sdk);
        TwitterView::Share("abc", "x", picture);
        EXPECT_EQ(phone.bridge.Lines(), c.lines);
        // The activity #1 has no Release line and still the count is 0, so it is not among the
        // objects a share has to release.
        EXPECT_EQ(phone.bridge.LiveObjects(), 0u);
    }
}

// Without a picture the SDK level is never read, since it matters only for choosing the kind of
// file URI. The chooser therefore follows directly as #3.
TEST(TwitterViewTest, TextSharesArePlainTextWithoutAStream) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*share)();
        Lines lines;
    };
    const Case cases[] = {
        {"text",
         [] { TwitterView::Share("abc"); },
         {"Create android.content.Intent() -> #2",
          "Call #2.setAction(\"android.intent.action.SEND\")", "Call #2.setType(\"text/plain\")",
          "Call #2.putExtra(\"android.intent.extra.TEXT\", \"abc\")",
          "CallStatic android.content.Intent.createChooser(#2, \"\") -> #3",
          "Call #1.startActivity(#3)", "Release #3", "Release #2"}},
        {"text and link joined by a TAB",
         [] { TwitterView::Share("abc", "x"); },
         {"Create android.content.Intent() -> #2",
          "Call #2.setAction(\"android.intent.action.SEND\")", "Call #2.setType(\"text/plain\")",
          "Call #2.putExtra(\"android.intent.extra.TEXT\", \"abc\tx\")",
          "CallStatic android.content.Intent.createChooser(#2, \"\") -> #3",
          "Call #1.startActivity(#3)", "Release #3", "Release #2"}},
        {"nothing to say: no text extra",
         [] { TwitterView::Share("", "", ""); },
         {"Create android.content.Intent() -> #2",
          "Call #2.setAction(\"android.intent.action.SEND\")", "Call #2.setType(\"text/plain\")",
          "CallStatic android.content.Intent.createChooser(#2, \"\") -> #3",
          "Call #1.startActivity(#3)", "Release #3", "Release #2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::SocialTestPhone phone;
        c.share();
        // Skips the one line that reads the activity, which the table leaves out.
        EXPECT_EQ(SharedSince(phone.bridge, 1), c.lines);
        EXPECT_EQ(phone.bridge.LiveObjects(), 0u);
    }
}

// Fails the share at one step after another. The expected releases grow with what had been made by
// then: a failing chooser call leaves URI #5, file #4, context #3 and intent #2, while a failing
// step never adds an object of its own.
TEST(TwitterViewTest, ABridgeErrorMidShareReachesTheCallerAfterEverythingIsReleased) {
    struct Case {
        const char* failing;
        Lines releases;  // what the share had made when it failed, newest first
    };
    // `putExtra` is called twice in a picture share, but the failure already strikes at the first
    // call, for the text, when only intent #2 exists. Creating the intent itself fails with
    // nothing to release.
    const Case cases[] = {
        {"android.content.Intent", {}},
        {"setType", {"Release #2"}},
        {"android.os.Build$VERSION.SDK_INT", {"Release #2"}},
        {"getApplicationContext", {"Release #2"}},
        {"java.io.File", {"Release #3", "Release #2"}},
        {"android.support.v4.content.FileProvider.getUriForFile",
         {"Release #4", "Release #3", "Release #2"}},
        {"putExtra", {"Release #2"}},
        {"android.content.Intent.createChooser",
         {"Release #5", "Release #4", "Release #3", "Release #2"}},
        {"startActivity", {"Release #6", "Release #5", "Release #4", "Release #3", "Release #2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        test::SocialTestPhone phone;
        phone.bridge.FailOn(c.failing);
        EXPECT_THROW(TwitterView::Share("abc", "x", "/p/image.png"), services::BridgeError);
        EXPECT_EQ(phone.bridge.LiveObjects(), 0u);
        Lines lines = phone.bridge.Lines();
        // The bridge marks a failed call with " !! " in its line, so this finds the position of
        // the failure in the record.
        size_t failed = 0;
        while (failed < lines.size() && lines[failed].find(" !! ") == std::string::npos) ++failed;
        // Stops here if no failed line was found, since the next step reads from one past it and
        // would run beyond the end.
        ASSERT_LT(failed, lines.size());
        // Comparing the whole rest of the record also rules out any further call, such as a
        // startActivity, after the failure.
        EXPECT_EQ(Lines(lines.begin() + static_cast<std::ptrdiff_t>(failed) + 1, lines.end()),
                  c.releases)
            << "after the failure only releases: " << lines[failed];
    }
}

// The activity is kept from one share to the next, but only for the bridge it came from. Comparing
// bridge addresses could not tell the two bridges here apart, so this test catches a cache that
// relies on the address alone.
TEST(TwitterViewTest, ReadsTheActivityOncePerBridgeAndAgainFromABridgeInItsPlace) {
    test::SocialTestPhone phone;
    auto reads = [](const services::ScriptedAndroidBridge& bridge) {
        Lines lines = bridge.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(".currentActivity") != std::string::npos;
        });
    };
    // One slot, so the second bridge has the first one's address.
    std::optional<services::ScriptedAndroidBridge> bridge;
    // Declared after the bridge so that it is destroyed first and the install never outlasts the
    // bridge it refers to.
    std::optional<engine::Installed<services::AndroidBridge>> installed;
    bridge.emplace();
    test::SocialTestPhone::AnswerAsPhone(*bridge, 30);
    // The phone has already installed its own bridge in this world. The shares below are recorded
    // on this one, so the later install is the one in effect.
    installed.emplace(phone.world, *bridge);
    TwitterView::Share("a");
    TwitterView::Share("b");
    // Two shares, one read: the second uses the activity kept from the first.
    EXPECT_EQ(reads(*bridge), 1);

    // The install has to go before the bridge does, because it refers to it.
    installed.reset();
    bridge.reset();
    bridge.emplace();
    bridge->Create("java.lang.Object", {});  // #1 now names something that is no activity
    test::SocialTestPhone::AnswerAsPhone(*bridge, 30);
    installed.emplace(phone.world, *bridge);
    TwitterView::Share("c");
    EXPECT_EQ(reads(*bridge), 1);
    Lines lines = bridge->Lines();
    // With #1 taken by the plain object, the activity is #2, the intent #3 and the chooser #4. A
    // stale activity from the first bridge would show up as a call on #1.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Call #2.startActivity(#4)"), lines.end());
    EXPECT_EQ(bridge->LiveObjects(), 1u) << "only the object the test made";
    installed.reset();
}

TEST(TwitterViewTest, NoActivityIsABridgeErrorBeforeAnythingIsMade) {
    test::SocialTestPhone phone;
    // Replaces the phone's activity with a null object, as if no activity were there to share
    // from.
    phone.bridge.SetStaticField(TwitterView::PlayerActivityClass, TwitterView::CurrentActivityField,
                                services::BridgeObject{});
    EXPECT_THROW(TwitterView::Share("abc"), services::BridgeError);
    // The activity read is the only line, so the check for null comes before the intent is made
    // and nothing needs releasing.
    EXPECT_EQ(phone.bridge.Lines(),
              Lines{"GetStatic jp.novelgame.engine.GameActivity.currentActivity -> null"});

    // With the install gone the world has no bridge at all. That ends in the same error type as a
    // missing activity, so a caller needs only one handler.
    phone.bridgeInstalled.reset();
    try {
        TwitterView::Share("abc");
        // Reached only if Share returns normally; without it a share that silently did nothing
        // would pass.
        ADD_FAILURE() << "a host without a bridge shares nothing";
    } catch (const services::BridgeError& e) {
        EXPECT_NE(std::string(e.what()).find("no Android bridge"), std::string::npos);
    }
}

TEST(TwitterViewTest, CapturesIntoImagePngOfThePersistentDataFolder) {
    test::SocialTestPhone phone;
    // The path reported and the path captured into must agree, because the share later attaches
    // the file by that path.
    EXPECT_EQ(TwitterView::GetScreenCaptureUrl(), (phone.folder / "image.png").string());
    EXPECT_TRUE(TwitterView::ScreenCapture());
    EXPECT_EQ(phone.capture.Captured(),
              std::vector<std::filesystem::path>{phone.folder / "image.png"});
    EXPECT_TRUE(std::filesystem::exists(phone.folder / "image.png"));

    // Takes only the capture service away; the data folder is still set, so the false result comes
    // from the missing service.
    phone.captureInstalled.reset();
    engine::LogCapture log;
    EXPECT_FALSE(TwitterView::ScreenCapture()) << "a host that draws nothing writes nothing";
}

}  // namespace
