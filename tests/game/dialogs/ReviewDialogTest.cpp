/*
 * Checks a dialog that is skipped once the player has reviewed and otherwise closes on a press.
 * The reviewed flag is set before the show, whose stream then completes without delivering
 * anything. The other test leaves the flag unset and follows a press on Yes to the removal.
 */
#include "game/dialogs/ReviewDialog.h"

#include <gtest/gtest.h>

#include "game/dialogs/DialogFixture.h"
#include "game/social/ReviewButton.h"
#include "platform/engine/Database.h"
#include "platform/engine/PreferenceStore.h"

namespace {

using Scripts::UI::ReviewDialog;

class ReviewDialogTest : public test::DialogFixture {
protected:
    // Declaration order matters: the store uses the database and the installation uses the store,
    // so they are built in this order and destroyed in reverse.
    engine::Database db;  // in memory
    engine::PreferenceStore prefs{db};
    engine::Installed<engine::PreferenceStore> prefsInstalled{host.GetWorld(), prefs};
};

TEST_F(ReviewDialogTest, OnceReviewedTheShowCompletesAtOnceWithoutADialog) {
    SNS::ReviewButton::SetIsReviewed(true);
    const auto shown = Subscribe(ReviewDialog::ShowAsObservable(ui));
    EXPECT_TRUE(shown->completed) << "during Subscribe";
    // Gives a dialog that was wrongly started time to appear before the checks for none.
    host.Step(20);
    EXPECT_TRUE(shown->dialogs.empty());
    EXPECT_EQ(ui.ChildCount(), 0u);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(ReviewDialogTest, APressLocksOnlyThePressedButtonAndClosesTheDialog) {
    const auto shown = Await(ReviewDialog::ShowAsObservable(ui));
    ReviewDialog* d = shown->Get();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->_btnYes->Owner().ActiveSelf() && d->_btnNo->Owner().ActiveSelf());
    EXPECT_EQ(d->_btnYes->_txtTitle->Text(), "ボタン") << "texts come from the template";

    engine::Handle<ReviewDialog> dialog(d);
    int yesEvents = 0;
    subscriptions_.push_back(d->OnClickYesAsObservable().Subscribe([&] { ++yesEvents; }));
    ASSERT_TRUE(d->_btnYes->Button()->Press());
    EXPECT_FALSE(d->_btnYes->Button()->Press()) << "a quick second press";
    EXPECT_EQ(yesEvents, 1);
    host.Step();
    // Asserted, not just expected, because the next line reads through d.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(d->_btnNo->Button()->Interactable()) << "No stays interactable";
    host.Step();
    EXPECT_FALSE(dialog) << "gone 0.01 s after the press";
}

}  // namespace
