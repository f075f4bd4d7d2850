// ShareButton and ReviewButton as the templates place them: registered fields, presses
// through the frame loop on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/social/ReviewButton.h"
#include "game/social/ShareButton.h"
#include "game/social/SocialComponents.h"
#include "game/social/SocialTestPhone.h"
#include "platform/engine/Button.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"

using SNS::ReviewButton;
using SNS::ShareButton;
using Lines = std::vector<std::string>;

namespace {

// Fixture whose members depend on the order they are declared in. The phone installs its services
// in the host's world, the database file lies in the phone's temporary folder, the preferences
// read that database, and the install puts them in the same world. Destruction runs in reverse, so
// the preferences leave the world before the store, the database and the folder go.
struct SocialButtons : ::testing::Test {
    engine::VirtualHost host;
    test::SocialTestPhone phone{host.GetWorld()};
    engine::Database db{phone.folder / "game.db"};
    engine::PreferenceStore prefs{db};
    engine::Installed<engine::PreferenceStore> prefsInstalled{host.GetWorld(), prefs};
    engine::ComponentRegistry registry;
    engine::LogCapture log;

    SocialButtons() {
        engine::RegisterEngineComponents(registry);
        Scripts::RegisterSocialComponents(registry);
    }

    // A button object made from `components` (JSON), started; its Button.
    engine::Button& Place(const std::string& components) {
        std::string error;
        // The Button always comes first in the component list, and the caller's JSON is appended
        // after it, so `components` must hold at least one component for the list to stay valid
        // JSON.
        auto made = engine::Template::Parse(
            R"({"name": "Btn", "components": [{"type": "Button"}, )" + components + "]}",
            "Btn.json", registry, error);
        EXPECT_TRUE(made) << error;
        engine::SceneObject& copy = made->Instantiate(host.GetWorld());
        // One frame runs here, so the components have started before a test presses the button,
        // and this frame does not count towards any delay that begins at the press.
        host.Step();
        return *copy.GetComponent<engine::Button>();
    }
    // Compares whole lines, so an expected call must match in its object numbers and arguments
    // too.
    bool Shared(const std::string& line) const {
        Lines lines = phone.bridge.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(SocialButtons, ShareCapturesAtThePressAndSharesTitleLinkAndPictureOneSecondLater) {
    engine::Button& button = Place(R"({"type": "ShareButton", "fields": {"_button": ""}})");
    ASSERT_TRUE(button.Press());
    const std::string picture = (phone.folder / "image.png").string();
    // No frame has run since the press, so the picture must be requested inside Press() itself and
    // not when the share goes out.
    EXPECT_EQ(phone.capture.Captured(), std::vector<std::filesystem::path>{picture});
    host.RunSeconds(0.95);
    EXPECT_TRUE(phone.bridge.Calls().empty()) << "the capture gets its second";

    // 0.95 + 0.1 = 1.05 seconds since the press, just past the one second delay.
    host.RunSeconds(0.1);
    EXPECT_TRUE(Shared("Call #2.putExtra(\"android.intent.extra.TEXT\", \"ほしふるソラネ\t" +
                       std::string(ShareButton::Url) + "\")"));
    // Objects are numbered in the order they are made: activity #1, intent #2, context #3, file
    // #4, file URI #5, chooser #6. One extra object made during a share would shift the later
    // numbers.
    EXPECT_TRUE(Shared("Create java.io.File(\"" + picture + "\") -> #4"));
    EXPECT_TRUE(Shared("Call #2.putExtra(\"android.intent.extra.STREAM\", #5)"));
    EXPECT_TRUE(Shared("Call #1.startActivity(#6)"));
    EXPECT_EQ(phone.bridge.LiveObjects(), 0u);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(SocialButtons, AFailedShareIsOneErrorLineAndTheButtonStillWorks) {
    engine::Button& button = Place(R"({"type": "ShareButton", "fields": {"_button": ""}})");
    // The scripted failure stays in force for later calls, which is why the second press below
    // fails as well.
    phone.bridge.FailOn("startActivity");
    button.Press();
    host.RunSeconds(1.1);
    EXPECT_EQ(log.Errors(), (Lines{"share failed: scripted failure in "
                                   "jp.novelgame.engine.GameActivity.startActivity"}));
    EXPECT_EQ(phone.bridge.LiveObjects(), 0u);

    button.Press();
    host.RunSeconds(1.1);
    EXPECT_EQ(log.ErrorCount(), 2u) << "the second press shared (and failed) again";
}

TEST_F(SocialButtons, WithoutAPictureTheShareGoesAsTextAndAGoneButtonSharesNothing) {
    // Must come before the press, because the capture is looked up when the button is pressed.
    phone.captureInstalled.reset();  // a host that draws nothing
    engine::Button& button = Place(R"({"type": "ShareButton", "fields": {"_button": ""}})");
    button.Press();
    host.RunSeconds(1.1);
    EXPECT_TRUE(Shared("Call #2.setType(\"text/plain\")"));
    for (const std::string& line : phone.bridge.Lines())
        EXPECT_EQ(line.find("STREAM"), std::string::npos) << line;

    // The count is taken before the press, and the object is destroyed while its share is still
    // waiting. Two seconds is well past the delay, so an unchanged count shows that the pending
    // share ended with its object.
    size_t before = phone.bridge.Calls().size();
    button.Press();
    host.GetWorld().Destroy(button.Owner());
    host.RunSeconds(2);
    EXPECT_EQ(phone.bridge.Calls().size(), before);
}

TEST_F(SocialButtons, ReviewOpensTheStorePageThenRemembersAndDecliningForgets) {
    // Records the reviewed flag at the moment a page opens, which shows whether the flag is stored
    // before or after the opening.
    std::vector<bool> reviewedWhenOpened;
    phone.urls.SetListener(
        [&](const std::string&) { reviewedWhenOpened.push_back(ReviewButton::IsReviewed()); });
    engine::Button& review = Place(R"({"type": "ReviewButton", "fields": {"_button": "",
        "_doReview": true, "_storeUrl": "https://example.com/review"}})");
    engine::Button& decline =
        Place(R"({"type": "ReviewButton", "fields": {"_button": "", "_doReview": false}})");
    engine::Button& plain =
        Place(R"({"type": "ReviewButton", "fields": {"_button": "", "_doReview": true}})");
    EXPECT_FALSE(ReviewButton::IsReviewed());

    decline.Press();
    // The default of -1 tells a stored 0 from a missing key: declining writes 0 even when nothing
    // was stored before.
    EXPECT_EQ(prefs.GetInt(ReviewButton::IsReviewedKey, -1), 0);
    review.Press();
    EXPECT_TRUE(ReviewButton::IsReviewed());
    // The key is spelled out here so that a changed constant, which would lose the flag players
    // already have stored, fails the test.
    EXPECT_EQ(prefs.GetInt("PlayerPrefs.IsReviewedKey", -1), 1);
    decline.Press();
    EXPECT_FALSE(ReviewButton::IsReviewed()) << "so the review request comes back";
    EXPECT_EQ(prefs.GetInt("PlayerPrefs.IsReviewedKey", -1), 0);
    // This button has no `_storeUrl` field, so it opens the default page.
    plain.Press();
    EXPECT_EQ(phone.urls.Opened(),
              (Lines{"https://example.com/review", ReviewButton::DefaultStoreUrl}));
    // Two entries for two opened pages: declining opens none. The first is false because the flag
    // is stored only after the opening, the second because the decline in between cleared it.
    EXPECT_EQ(reviewedWhenOpened, (std::vector<bool>{false, false}));

    prefs.SetInt(ReviewButton::IsReviewedKey, 2);
    EXPECT_FALSE(ReviewButton::IsReviewed()) << "exactly 1 means reviewed";
}

}  // namespace
