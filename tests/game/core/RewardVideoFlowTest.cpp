// The rewarded-video recipe against a hand-driven ad client and the shipped dialog
// template: analytics before the success step, the failure texts and their dialogs, the
// error step after the No press or at once, and results that come from another thread.
#include "game/core/RewardVideoFlow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/GameTypes.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subject.h"
#include "platform/services/AdClient.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"

namespace {

using Scripts::RewardVideoFlow;
using Strings = std::vector<std::string>;

// Each request gets its own subject; the test settles them by hand.
class HandAds final : public services::AdClient {
public:
    // In order of request since the last clear; Reward and Fail pick one by its index, and at()
    // throws if the flow has not asked for that video yet.
    std::vector<std::shared_ptr<rx::Subject<rx::Unit>>> videos;

    rx::Observable<rx::Unit> ShowRewardedVideo() override {
        videos.push_back(std::make_shared<rx::Subject<rx::Unit>>());
        return videos.back()->AsObservable();
    }
    rx::Observable<rx::Unit> ShowInterstitial() override { return {}; }
    void ShowBanner() override {}
    rx::Observable<services::NativeAd> RequestNativeAd(std::string_view) override { return {}; }
    void RegisterNativeAdViews(engine::SceneObject&,
                               const std::vector<engine::SceneObject*>&) override {}

    // A reward is one value followed by completion, so the subject is finished after the first
    // call.
    void Reward(size_t i = 0) {
        videos.at(i)->OnNext(rx::Unit{});
        videos.at(i)->OnCompleted();
    }
    // The failure travels as an AdError inside an exception_ptr; its text is what the flow chooses
    // the dialog or the step by.
    void Fail(std::string_view text, size_t i = 0) {
        videos.at(i)->OnError(std::make_exception_ptr(services::AdError(std::string(text))));
    }
};

class RewardVideoFlowTest : public ::testing::Test {
protected:
    // A request whose three steps write into `steps`. errorStep keeps its default, with which the
    // error step waits until the dialog is closed.
    RewardVideoFlow::Request Request(std::string tag = "StaminaRecovery") {
        RewardVideoFlow::Request r;
        r.tag = std::move(tag);
        r.dialogParent = engine::Handle<engine::SceneObject>(&parent);
        // Counts the events at the moment the step runs, so "success after 1 events" proves that
        // the analytics call came first; checking both lists afterwards would not show the order.
        r.onSuccess = [this] { steps.push_back("success after " + EventsSoFar()); };
        r.onError = [this] { steps.push_back("error"); };
        r.onOtherFailure = [this](const std::string& text) { steps.push_back("other " + text); };
        return r;
    }
    std::string EventsSoFar() const { return std::to_string(events.Events().size()) + " events"; }
    // The dialogs under the parent, as "title|message".
    Strings Dialogs() const {
        Strings out;
        // A closed dialog can still be among the children while it is being destroyed, so those
        // are passed over here and in OnlyDialog.
        for (const auto& child : parent.Children())
            if (auto* d = child->GetComponent<Dialog>(); d && !child->IsDestroying())
                out.push_back(d->ShownSetting().Title.value_or("") + "|" +
                              d->ShownSetting().Message.value_or(""));
        return out;
    }
    // Gives the first live dialog, or null when there is none; it does not check that there is
    // just one. Tests that care about the number compare Dialogs() instead.
    Dialog* OnlyDialog() const {
        for (const auto& child : parent.Children())
            if (auto* d = child->GetComponent<Dialog>(); d && !child->IsDestroying()) return d;
        return nullptr;
    }
    // The first dialog of a run waits for its template, which a loader thread reads.
    void StepUntilDialog() {
        test::StepUntil(host, [this] { return OnlyDialog() != nullptr; });
    }
    // A failed ASSERT leaves only this helper, and the calling test goes on. The short run
    // afterwards gives the press time to take effect.
    void PressNo() {
        Dialog* d = OnlyDialog();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->_btnNo->Button()->Press());
        host.RunSeconds(0.05);
    }

    // The order of these members matters: the resources, the parent object and the installed
    // analytics all use the host's world, so the host is built first and destroyed last.
    engine::VirtualHost host;
    engine::LogCapture log;
    test::GameTypes types;
    engine::Resources resources{std::filesystem::path(NOVEL_SOURCE_DIR) / "data/templates",
                                host.GetWorld(), types.registry};
    engine::SceneObject& parent = host.GetWorld().CreateObject("Ui");
    services::ScriptedAnalytics events;
    engine::Installed<services::Analytics> eventsInstalled{host.GetWorld(), events};
    HandAds ads;
    Strings steps;
    // Declared last and so destroyed first, before the steps, the ads and the world that a flow
    // still under way could reach.
    std::vector<rx::Subscription> held;
};

TEST_F(RewardVideoFlowTest, RewardLogsTheEventBeforeTheSuccessStep) {
    held.push_back(RewardVideoFlow::Show(&ads, Request("SimpleGame")));
    host.Step();
    ads.Reward();
    ads.Reward();  // a second reward of the same request is not a second payment
    host.Step(2);
    EXPECT_EQ(steps, (Strings{"success after 1 events"}));
    ASSERT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(events.Events()[0].name, "Ad");
    EXPECT_EQ(events.Events()[0].parameters,
              (std::map<std::string, std::string>{{"RewardVideo", "SimpleGame"}}));
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(RewardVideoFlowTest, FailureTextsOpenTheirDialogAndTheErrorStepWaitsForClose) {
    const std::string loading = "広告エラー|広告準備中です\nもう一度お試しください";
    const std::string network = "広告エラー|電波状況をお確かめください";
    struct Case {
        std::string_view text;
        std::string dialog;  // empty: none
        Strings steps;
    };
    // Three texts share two dialogs and end in the error step. The other two open no dialog and
    // reach onOtherFailure with their text unchanged, without the error step.
    const std::vector<Case> cases = {
        {"FailedToReceiveAd", loading, {"error"}},
        {"IsNotLoadedRewardMovie", loading, {"error"}},
        {"NetworkNotReachable", network, {"error"}},
        {"NotProvideReward_EarlyClose", "", {"other NotProvideReward_EarlyClose"}},
        {"SomethingElse", "", {"other SomethingElse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        steps.clear();
        // Starts the indexes again, so that Fail's default 0 means this case's request.
        ads.videos.clear();
        held.push_back(RewardVideoFlow::Show(&ads, Request()));
        ads.Fail(c.text);
        host.Step();
        if (!c.dialog.empty()) StepUntilDialog();
        if (c.dialog.empty()) {
            EXPECT_TRUE(Dialogs().empty());
        } else {
            EXPECT_EQ(Dialogs(), Strings{c.dialog});
            EXPECT_TRUE(steps.empty()) << "the error step runs only after Close";
            PressNo();
            host.RunSeconds(0.05);
            EXPECT_TRUE(Dialogs().empty());
        }
        EXPECT_EQ(steps, c.steps);
    }
    // No failure counts as a watched video: the event list stays empty over all five cases.
    EXPECT_TRUE(events.Events().empty());
}

// With WhenDialogOpens the error step does not wait for the No press. A text without a dialog runs
// it too, in place of onOtherFailure, which would have left "other NotProvideReward_EarlyClose" in
// the steps.
TEST_F(RewardVideoFlowTest, StartPanelVariantRunsTheErrorStepAtOnceAndForOtherTexts) {
    for (std::string_view text : {"NetworkNotReachable", "NotProvideReward_EarlyClose"}) {
        SCOPED_TRACE(std::string(text));
        steps.clear();
        ads.videos.clear();
        RewardVideoFlow::Request r = Request("FirstLoginBonus");
        r.errorStep = RewardVideoFlow::ErrorStep::WhenDialogOpens;
        held.push_back(RewardVideoFlow::Show(&ads, std::move(r)));
        ads.Fail(text);
        host.Step();
        if (text == "NetworkNotReachable") StepUntilDialog();
        EXPECT_EQ(steps, Strings{"error"});
        // Only the network case has a dialog to close; for the early close this block is skipped.
        if (Dialog* d = OnlyDialog()) {
            d->_btnNo->Button()->Press();
            host.RunSeconds(0.05);
        }
        EXPECT_EQ(steps, Strings{"error"}) << "not again on Close";
    }
}

TEST_F(RewardVideoFlowTest, ResultsFromAnotherThreadArriveOnTheMainThread) {
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id ranOn;
    RewardVideoFlow::Request r = Request();
    r.onSuccess = [&] { ranOn = std::this_thread::get_id(); };
    held.push_back(RewardVideoFlow::Show(&ads, std::move(r)));
    // Joined before the check, so the reward has been handed over completely and `ranOn` can be
    // read without a race. A default thread id still there means the step has not run; the next
    // host step delivers it.
    std::thread network([this] { ads.Reward(); });
    network.join();
    EXPECT_EQ(ranOn, std::thread::id()) << "nothing runs on the network's thread";
    host.Step();
    EXPECT_EQ(ranOn, main);
}

TEST_F(RewardVideoFlowTest, DisposingTheRequestDropsItsOutcomeAndItsDialog) {
    rx::Subscription request = RewardVideoFlow::Show(&ads, Request());
    ads.Fail("NetworkNotReachable");
    host.Step();
    StepUntilDialog();
    ASSERT_EQ(Dialogs().size(), 1u);
    // Disposing does not take the open dialog away, since PressNo needs one to press. What is
    // dropped is the error step that the press would have run.
    request.Dispose();
    PressNo();
    EXPECT_TRUE(steps.empty());

    rx::Subscription second = RewardVideoFlow::Show(&ads, Request());
    second.Dispose();
    // Index 1, because the failed request above is still entry 0. This time the request is
    // disposed before its result, so neither the success step nor the analytics event may follow.
    ads.Reward(1);
    host.Step(2);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(events.Events().empty());
}

// A null client is handled like a video that is not ready: same dialog as for FailedToReceiveAd,
// and the error step after the No press. No subject is involved, so nothing has to be settled by
// hand.
TEST_F(RewardVideoFlowTest, WithoutAClientTheLoadingErrorDialogShows) {
    held.push_back(RewardVideoFlow::Show(nullptr, Request()));
    StepUntilDialog();
    EXPECT_EQ(Dialogs(), Strings{"広告エラー|広告準備中です\nもう一度お試しください"});
    PressNo();
    EXPECT_EQ(steps, Strings{"error"});
}

}  // namespace
