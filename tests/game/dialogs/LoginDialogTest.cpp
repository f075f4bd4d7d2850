/*
 * Checks a dialog that shows one of two object groups, for a first or a normal login, and takes
 * its message from the setting only in the normal case. The first test shows both variants with
 * the same setting and compares groups and labels. The second uses the overload that takes just a
 * type, then follows a press through the button lock to the removal of the dialog.
 */
#include "game/dialogs/LoginDialog.h"

#include <gtest/gtest.h>

#include "game/dialogs/DialogFixture.h"

namespace {

using Scripts::UI::LoginDialog;
using Type = DialogSetting::Type;

class LoginDialogTest : public test::DialogFixture {};

TEST_F(LoginDialogTest, FirstLoginShowsItsObjectsAndKeepsTheTemplatesTexts) {
    DialogSetting setting;
    setting.HeaderTitle = "ログインボーナス";
    setting.Title = "本日の報酬";
    setting.Message = "100コイン獲得";
    setting.NoButtonTitle = "閉じる";
    struct Case {
        bool isFirst;
        const char* message;
    };
    // The setting is the same in both rounds, so the differing message comes from isFirst alone:
    // the first login keeps the template's text and ignores "100コイン獲得".
    for (const Case c : {Case{true, "本文"}, Case{false, "100コイン獲得"}}) {
        SCOPED_TRACE(c.isFirst ? "first" : "normal");
        LoginDialog* d = Await(LoginDialog::ShowAsObservable(ui, setting, c.isFirst))->Get();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->_firstObjects->ActiveSelf(), c.isFirst);
        EXPECT_EQ(d->_normalObjects->ActiveSelf(), !c.isFirst);
        EXPECT_EQ(d->_txtHeaderTitle->Text(), "見出し") << "always the template's";
        EXPECT_EQ(d->_txtTitle->Text(), "題名") << "always the template's";
        EXPECT_EQ(d->_txtMessage->Text(), c.message);
        // The setting gives Yes no title, which hides the button.
        EXPECT_FALSE(d->_btnYes->Owner().ActiveSelf());
        EXPECT_EQ(d->_btnNo->_txtTitle->Text(), "閉じる");
    }
}

TEST_F(LoginDialogTest, TheTypeShowIsANormalLoginAndAPressLocksBothButtons) {
    LoginDialog* d = Await(LoginDialog::ShowAsObservable(ui, Type::ResetToday))->Get();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->_firstObjects->ActiveSelf());
    EXPECT_TRUE(d->_normalObjects->ActiveSelf());
    EXPECT_EQ(d->_txtMessage->Text(), "本文") << "no message keeps the template's";

    // Needed because d dangles once the dialog has been removed by the second 5 ms step below.
    engine::Handle<LoginDialog> dialog(d);
    ASSERT_TRUE(d->_btnYes->Button()->Press());
    EXPECT_FALSE(d->_btnYes->Button()->Interactable());
    EXPECT_FALSE(d->_btnNo->Button()->Interactable()) << "locked without any caller";
    host.Step();
    EXPECT_TRUE(dialog);
    host.Step();
    EXPECT_FALSE(dialog) << "gone 0.01 s after the press";
}

}  // namespace
