/*
 * Tests the scripted services that stand behind notifications, analytics, adverts, push, links and
 * screenshots in other tests, and the Services lookup that finds them. The scripted classes keep
 * what they were asked to do, so a test can read it back, and some report it to a listener as it
 * happens. Services gives out whatever is installed in the World for the lifetime of an Installed
 * object; with nothing installed, the calls tried here only write to the log. Nesting two installs
 * puts the outer service back when the inner one ends.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/TempFolder.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/ScriptedLocalNotifications.h"
#include "platform/services/ScriptedPushMessaging.h"
#include "platform/services/ScriptedScreenCapture.h"
#include "platform/services/ScriptedUrlOpener.h"
#include "platform/services/Services.h"

namespace services {
namespace {

TEST(ScriptedLocalNotificationsTest, PendingUntilDueOnTheWallClock) {
    // Supplies the wall clock that due times are measured from. Nothing polls here: a notification
    // stops being pending once the clock has reached its time.
    engine::VirtualHost host(engine::DateTime::FromParts(2026, 12, 23, 9, 0, 0));
    ScriptedLocalNotifications notes;
    std::vector<std::pair<int, bool>> calls;
    // The flag tells the two events apart: false for a scheduled notification, true for a
    // cancelled one.
    notes.SetListener([&](const ScheduledNotification& n, bool cancelled) {
        calls.emplace_back(n.id, cancelled);
    });
    notes.Schedule(1, "べるな", "おはよう", 600);
    notes.Schedule(2, "べるな", "またね", 60);
    ASSERT_TRUE(notes.Pending(1));
    EXPECT_EQ(notes.Pending(1)->dueAt, engine::DateTime::FromParts(2026, 12, 23, 9, 10, 0));
    EXPECT_EQ(notes.Pending(1)->title, "べるな");
    EXPECT_NEAR(*notes.MinutesUntilDue(1), 10.0, 1e-9);

    // Four minutes are 240 seconds, past the 60 of id 2 but not the 600 of id 1, which has 10 - 4
    // = 6 minutes left.
    host.Wall().Advance(engine::TimeSpan::FromMinutes(4));
    EXPECT_NEAR(*notes.MinutesUntilDue(1), 6.0, 1e-9);
    EXPECT_FALSE(notes.Pending(2)) << "shown at its time, so no longer pending";
    notes.Cancel(2);  // already shown: no event

    notes.Schedule(1, "べるな", "こんばんは", 60);  // replaces the pending one
    // The delay counts from the moment of the new call, four minutes in, and not from the first
    // Schedule.
    EXPECT_NEAR(*notes.MinutesUntilDue(1), 1.0, 1e-9);
    EXPECT_EQ(notes.Pending(1)->text, "こんばんは");
    notes.Cancel(1);
    EXPECT_FALSE(notes.Pending(1));
    // The result is an optional, empty for an id that is not pending. It must be checked before it
    // is read.
    EXPECT_FALSE(notes.MinutesUntilDue(1));
    notes.Cancel(99);
    // Replacing id 1 reports only the new schedule and no cancellation. Cancelling the already
    // shown id 2 and the unknown id 99 reports nothing.
    EXPECT_EQ(calls,
              (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {1, false}, {1, true}}));
}

TEST(ScriptedAnalyticsTest, FindsTheLastEventHavingTheGivenParameters) {
    ScriptedAnalytics events;
    events.LogEvent("gacha", {{"item", "Cloth01"}, {"cost", "300"}});
    events.LogEvent("gacha", {{"item", "Cloth02"}});
    events.LogEvent("tutorial_end");
    ASSERT_TRUE(events.Find("gacha"));
    // Both gacha events match when no parameters are given, and the later one is returned.
    EXPECT_EQ(events.Find("gacha")->parameters.at("item"), "Cloth02");
    // The given parameters need only be a part of the event's own, so cost alone finds the older
    // event.
    EXPECT_EQ(events.Find("gacha", {{"cost", "300"}})->parameters.at("item"), "Cloth01");
    // All given pairs must hold for the same event: Cloth01 was logged, but with a cost of 300.
    EXPECT_FALSE(events.Find("gacha", {{"item", "Cloth01"}, {"cost", "100"}}));
    // Names are compared whole; the beginning of a name does not match.
    EXPECT_FALSE(events.Find("gach"));
    EXPECT_TRUE(events.Find("tutorial_end"));
    EXPECT_EQ(events.Events().size(), 3u);
}

TEST(ScriptedAdOutcomesTest, QueuesPerKindInOrderAndRefusesWhatCannotHappen) {
    ScriptedAdOutcomes ads;
    EXPECT_TRUE(ads.Queue(AdKind::Rewarded, AdOutcome::EarlyClose));
    EXPECT_TRUE(ads.Queue(AdKind::Interstitial, AdOutcome::Shown));
    EXPECT_TRUE(ads.Queue(AdKind::Rewarded, AdOutcome::Reward));
    // Shown is an outcome for interstitials only, while Reward and Offline are refused for them. A
    // refused outcome returns false and is not queued, as the Next calls below confirm.
    EXPECT_FALSE(ads.Queue(AdKind::Rewarded, AdOutcome::Shown));
    EXPECT_FALSE(ads.Queue(AdKind::Interstitial, AdOutcome::Reward));
    EXPECT_FALSE(ads.Queue(AdKind::Interstitial, AdOutcome::Offline));
    EXPECT_EQ(ads.Next(AdKind::Rewarded), AdOutcome::EarlyClose);
    EXPECT_EQ(ads.Next(AdKind::Rewarded), AdOutcome::Reward);
    // An empty queue gives no value, which leaves the choice of a default to the caller.
    EXPECT_EQ(ads.Next(AdKind::Rewarded), std::nullopt);
    // Each kind has its own queue, so draining the rewarded one leaves the interstitial untouched.
    EXPECT_EQ(ads.Queued(AdKind::Interstitial), 1u);
    EXPECT_EQ(ads.Next(AdKind::Interstitial), AdOutcome::Shown);
    // Each outcome's name must parse back to the same outcome.
    for (AdOutcome o : {AdOutcome::Reward, AdOutcome::EarlyClose, AdOutcome::Offline,
                        AdOutcome::NotLoaded, AdOutcome::Failed, AdOutcome::Shown})
        EXPECT_EQ(ScriptedAdOutcomes::Parse(ScriptedAdOutcomes::Name(o)), o);
    // Parse accepts only the exact names; this capitalised word is not one of them.
    EXPECT_EQ(ScriptedAdOutcomes::Parse("Reward"), std::nullopt);
}

TEST(ServicesTest, LogsUntilAServiceIsInstalledAndAgainAfterItIsRemoved) {
    engine::LogCapture log;
    Services::Notifications().Schedule(3, "べるな", "おはよう", 600);  // no World at all
    engine::World world;
    Services::Events().LogEvent("gacha", {{"item", "Cloth01"}});
    EXPECT_TRUE(log.Contains("notification 3 scheduled in 600 s: べるな / おはよう"));
    EXPECT_TRUE(log.Contains("event gacha item=Cloth01"));
    // Adverts have no logging fallback: the result is a null pointer, which callers have to check.
    EXPECT_EQ(Services::AdOutcomes(), nullptr);

    // Declared outside the block so that it outlives the install and can still be read afterwards.
    ScriptedAnalytics scripted;
    {
        engine::Installed<Analytics> installed(world, scripted);
        // While the install lasts, the event goes to the scripted service and not to the log.
        Services::Events().LogEvent("opened");
    }
    Services::Events().LogEvent("closed");
    EXPECT_EQ(scripted.Events().size(), 1u);
    EXPECT_TRUE(log.Contains("event closed"));
    EXPECT_FALSE(log.Contains("event opened"));

    EXPECT_FALSE(Services::HasPush());
    bool tokenCame = false;
    // The fallback notes the request in the log but does not call back, so code that waits for a
    // token gets none.
    Services::Push().Initialize([&](const std::string&) { tokenCame = true; });
    EXPECT_TRUE(log.Contains("push: no push messaging on this host"));
    EXPECT_FALSE(tokenCame);
    ScriptedPushMessaging outer, inner;
    {
        engine::Installed<PushMessaging> first(world, outer);
        EXPECT_TRUE(Services::HasPush());
        {
            engine::Installed<PushMessaging> second(world, inner);
            // Compares addresses to make sure the innermost install is the one that answers.
            EXPECT_EQ(&Services::Push(), &inner);
        }
        EXPECT_EQ(&Services::Push(), &outer) << "the install put back what was there";
    }
    EXPECT_FALSE(Services::HasPush());
    // Push still returns a usable object after the last install ends, but it is no longer the
    // scripted one.
    EXPECT_NE(&Services::Push(), &outer);
}

TEST(ScriptedPushMessagingTest, HandsOverTheTokenAndKeepsMessagesUntilSomeoneListens) {
    ScriptedPushMessaging push;
    std::vector<std::string> tokens;
    // A token set before Initialize is kept and handed over as soon as someone asks. A later one
    // reaches the same callback, which is how a renewed token arrives.
    push.SetToken("early");
    push.Initialize([&](const std::string& t) { tokens.push_back(t); });
    push.SetToken("renewed");
    EXPECT_EQ(tokens, (std::vector<std::string>{"early", "renewed"}));

    PushMessage first;
    first.messageId = "m1";
    PushMessage second;
    second.messageId = "m2";
    // Nobody listens yet, so both messages wait in order for the first listener.
    push.Deliver(first);
    push.Deliver(second);
    EXPECT_EQ(push.Waiting(), 2u);

    std::vector<std::string> seen;
    // Registering delivers the waiting messages at once. The first listener hears m1 and adds the
    // second in the middle of that delivery; the second still gets m1, and both then get m2. The
    // count check keeps later messages from adding more listeners.
    push.OnMessageReceived([&](const PushMessage& m) {
        seen.push_back("a:" + m.messageId);
        // Added while delivering: hears the next messages, in order after the first.
        if (push.ListenerCount() == 1)
            push.OnMessageReceived(
                [&](const PushMessage& n) { seen.push_back("b:" + n.messageId); });
    });
    EXPECT_EQ(push.Waiting(), 0u);
    push.Deliver(first);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:m1", "b:m1", "a:m2", "b:m2", "a:m1", "b:m1"}));
}

TEST(ScriptedUrlOpenerTest, KeepsEveryAddressInOrder) {
    ScriptedUrlOpener urls;
    std::vector<std::string> lines;
    urls.SetListener([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(urls.Open("https://example.com/a"));
    // The same address again, to show that repeats are kept and not merged.
    EXPECT_TRUE(urls.Open("https://example.com/a"));
    EXPECT_TRUE(urls.Open("market://details?id=x"));
    EXPECT_EQ(urls.Opened(),
              (std::vector<std::string>{"https://example.com/a", "https://example.com/a",
                                        "market://details?id=x"}));
    EXPECT_EQ(lines.back(), "Open market://details?id=x");
}

TEST(ScriptedScreenCaptureTest, ReplacesTheFileWithAPictureAndReportsWhatItCannotWrite) {
    test::TempFolder folder;
    engine::LogCapture log;
    ScriptedScreenCapture capture;
    std::vector<std::string> lines;
    capture.SetListener([&](const std::string& line) { lines.push_back(line); });
    const std::filesystem::path shot = folder / "image.png";
    // Left in place on purpose: the file is longer than the new picture, so leftover bytes would
    // show if it were written over and not replaced.
    std::ofstream(shot) << "an older, longer file that must not survive in part";

    ASSERT_TRUE(capture.CaptureTo(shot));
    std::string error;
    auto picture = engine::ImageDecoder::DecodeFile("image", shot, error);
    ASSERT_TRUE(picture) << error;
    // The scripted picture is a real image that can be decoded, but only one pixel wide.
    EXPECT_EQ(picture->Width(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "image.png.part"));

    const std::filesystem::path nowhere = folder / "missing" / "image.png";
    // The folder is not created for the caller; the capture fails and logs the path it could not
    // write.
    EXPECT_FALSE(capture.CaptureTo(nowhere));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains(nowhere.string()));
    // Failed attempts are recorded as well, so this list tells what was asked for and not what was
    // written.
    EXPECT_EQ(capture.Captured(), (std::vector<std::filesystem::path>{shot, nowhere}));
    EXPECT_EQ(lines.front(), "Capture " + shot.string());
}

}  // namespace
}  // namespace services
