/*
 * Runs one set of tests over three dialog types that share the same texts, button lock and timed
 * fade. Each test shows a dialog through the fixture, then reads its labels and buttons directly
 * and moves time on by stepping the host. One step is 5 ms, so the expected alphas and the moment
 * of removal come from counted frames. The last test also hooks rendering, because only what is
 * drawn in the opening frame can show a flash.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "engine/OnceInUpdate.h"

#include "game/dialogs/CharaEventDialog.h"
#include "game/dialogs/DialogFixture.h"
#include "game/dialogs/EndPartDialog.h"
#include "game/dialogs/ResetDialog.h"
#include "platform/engine/CanvasGroup.h"

namespace {

using Type = DialogSetting::Type;

// The base class depends on T, so the test bodies must reach fixture members through this->.
template <typename T>
class FadingDialogTest : public test::DialogFixture {
protected:
    T* Show(const DialogSetting& setting) { return Await(T::ShowAsObservable(ui, setting))->Get(); }
};

using FadingDialogs = ::testing::Types<Scripts::UI::ResetDialog, Scripts::UI::EndPartDialog,
                                       Scripts::UI::CharaEventDialog>;
TYPED_TEST_SUITE(FadingDialogTest, FadingDialogs);

// An empty string and an unset text both leave a label alone, but an empty button title hides that
// whole button. Message is left unset here to cover the second case.
TYPED_TEST(FadingDialogTest, EmptyTextsKeepTheTemplatesAndOnlyAButtonTitleHides) {
    DialogSetting setting;
    setting.HeaderTitle = "お知らせ";
    setting.Title = "";
    setting.YesButtonTitle = "はい";
    setting.NoButtonTitle = "";
    TypeParam* d = this->Show(setting);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->_txtHeaderTitle->Text(), "お知らせ");
    EXPECT_EQ(d->_txtTitle->Text(), "題名") << "empty keeps the template's text";
    EXPECT_EQ(d->_txtMessage->Text(), "本文") << "none keeps the template's text";
    EXPECT_TRUE(d->_btnYes->Owner().ActiveSelf());
    EXPECT_EQ(d->_btnYes->_txtTitle->Text(), "はい");
    EXPECT_EQ(d->_btnYes->_txtSubTitle->Text(), "");
    EXPECT_FALSE(d->_btnNo->Owner().ActiveSelf());

    TypeParam* typed = this->Show(DialogSetting(Type::ResetToday));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->_txtHeaderTitle->Text(), "見出し") << "the type has no header";
    EXPECT_EQ(typed->_btnNo->_txtTitle->Text(), "Close");
    EXPECT_EQ(typed->_btnNo->_txtSubTitle->Text(), "いいえ");
    // Nothing has subscribed to this dialog, so the lock on Yes has to come from the dialog's own
    // handling of the press.
    ASSERT_TRUE(typed->_btnNo->Button()->Press());
    EXPECT_FALSE(typed->_btnYes->Button()->Interactable()) << "locked without any caller";
}

TYPED_TEST(FadingDialogTest, APressFadesOutAndRemovesTheDialogAfterOnePointZeroOneSeconds) {
    TypeParam* d = this->Show(DialogSetting(Type::CharaEvent));
    ASSERT_TRUE(d);
    // The dialog is destroyed later in the test, which would leave d dangling. The handle can
    // still be asked whether the object lives.
    engine::Handle<TypeParam> dialog(d);
    engine::Button& yes = *d->_btnYes->Button();
    engine::Button& no = *d->_btnNo->Button();
    int yesEvents = 0, noEvents = 0;
    // Sampled inside the handler, since a check after Press returns could not tell whether the
    // lock came before or after the event.
    bool lockedDuringHandler = false;
    this->subscriptions_.push_back(d->OnClickYesAsObservable().Subscribe([&] {
        ++yesEvents;
        lockedDuringHandler = !yes.Interactable() && !no.Interactable();
    }));
    this->subscriptions_.push_back(d->OnClickNoAsObservable().Subscribe([&] { ++noEvents; }));

    ASSERT_TRUE(yes.Press());
    EXPECT_TRUE(lockedDuringHandler);
    this->host.Step();
    EXPECT_EQ(d->_animator->GetCurrentStateInfo(0).name, "FadeOut") << "the fade starts at once";

    // With the step above this is 0.505 s into the fade, so an alpha near one half is expected.
    this->host.RunSeconds(0.5);
    const auto* group = d->Owner().template GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_LT(group->Alpha(), 0.6f) << "really fading";
    EXPECT_GT(group->Alpha(), 0.4f);
    EXPECT_FALSE(yes.Press()) << "a second press during the fade";
    EXPECT_FALSE(no.Press());
    EXPECT_EQ(yesEvents, 1);
    EXPECT_EQ(noEvents, 0);

    this->host.Step(100);  // 201 frames, 1.005 s after the press
    EXPECT_TRUE(dialog) << "still fading";
    this->host.Step();  // 1.010 s
    EXPECT_FALSE(dialog);
    EXPECT_EQ(this->ui.ChildCount(), 0u);
}

TYPED_TEST(FadingDialogTest, ADialogOpenedDuringUpdateIsFirstDrawnFadedIn) {
    // Without a cached template the second show would wait for a load and be delivered outside
    // Update, and the opening frame under test would not occur.
    ASSERT_TRUE(this->Show(DialogSetting(Type::ResetToday))) << "loads and caches the template";
    auto& opener = this->world.CreateObject("Command").template AddComponent<test::OnceInUpdate>();
    // Stays null until the opener runs in Update, so the render hook has to check it first.
    std::shared_ptr<test::Shown<TypeParam>> shown;
    opener.act = [&] {
        shown =
            this->Subscribe(TypeParam::ShowAsObservable(this->ui, DialogSetting(Type::ResetToday)));
    };
    std::vector<float> drawn;
    this->world.SetRenderHook([&] {
        if (shown && shown->Get())
            drawn.push_back(engine::CanvasGroup::EffectiveAlpha(shown->Get()->_btnYes->Owner()));
    });
    this->host.Step(8);
    ASSERT_EQ(shown->deliveredAtStep, static_cast<int>(engine::FrameStep::Update))
        << "made at once from the cached template";
    // Eight steps give eight samples, so the dialog is drawn in the very frame that opens it. The
    // last sample is seven frames after the first, 7 x 5 ms = 0.035 s.
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn[0], 0.0f) << "never drawn once at full opacity";
    EXPECT_GT(drawn[1], 0.0f);
    EXPECT_LT(drawn[7], 1.0f) << "0.035 s of a 0.2 s fade";
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
}

}  // namespace
