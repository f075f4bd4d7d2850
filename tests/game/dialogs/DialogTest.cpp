/*
 * Checks dialogs from their text settings to their removal. The first tests compare the settings
 * with a full table and need no world. The others show dialogs under the fixture's ui object: the
 * first show loads a template and later ones copy it, the setting fills labels and buttons, and a
 * press locks the buttons, informs the subscribers and removes the dialog shortly after. The
 * fixture's 0.005 s frames make that short delay visible, so the number of steps after a press is
 * part of the check.
 */
#include "game/dialogs/Dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/dialogs/DialogFixture.h"
#include "platform/engine/World.h"

namespace {

using Type = DialogSetting::Type;
using Text = DialogSetting::Text;

// Absent text is not the same as empty text in the table. CharaEvent has no title but has empty
// sub-titles, and comparing optionals tells the two apart.
const Text None = std::nullopt;

struct TypeRow {
    Type type;
    const char* name;
    Text header, title, message, yes, yesSub, no, noSub;
};

// Every built-in type, texts character for character.
const std::vector<TypeRow> kTypeTable = {
    {Type::StaminaEmpty, "StaminaEmpty", "!", "スタミナが足りません",
     "時間経過で回復しますが\n広告視聴で全回復させることもできます\n全回復させますか？", "OK",
     "全回復する", "Close", "閉じる"},
    {Type::StaminaEmpty2, "StaminaEmpty2", "!", "スタミナが足りません",
     "時間経過で回復するのをお待ちください", None, None, "Close", "閉じる"},
    {Type::StaminaRecover, "StaminaRecover", "!", "スタミナ回復",
     "動画をみてスタミナ４回復しますか？\n※動画でのスタミナ回復は1日1回までです", "OK",
     "全回復する", "Close", "閉じる"},
    {Type::StaminaRecovered, "StaminaRecovered", "!", "スタミナ回復済み",
     "動画でのスタミナ回復は1日1回までです", None, None, "Close", "閉じる"},
    {Type::StaminaMax, "StaminaMax", "!", "スタミナＭＡＸ", "スタミナは現在ＭＡＸです", None, None,
     "Close", "閉じる"},
    {Type::CoinEmpty, "CoinEmpty", "!", "コインが足りません",
     "所持コインが足りません\n別の選択肢を選んでください", None, None, "Close", "閉じる"},
    {Type::CharaEvent, "CharaEvent", None, None, None, "はい", "", "いいえ", ""},
    {Type::RestartConfirm, "RestartConfirm", "!", "初めから",
     "既にプレイしている場合はアバターの\n容姿・所持金がリセットされます\n"
     "本当に初めからプレイしますか？",
     "OK", "初めからプレイする", "Close", "閉じる"},
    {Type::ReleaseConfirm, "ReleaseConfirm", "!", "解禁確認",
     "チケットを１枚消費して\n解禁しますか？", "OK", "解禁する", "Close", "閉じる"},
    {Type::NotReleasedDatabase, "NotReleasedDatabase", "!", "解禁されておりません",
     "【条件ヒント】\n最後のプレゼント", None, None, "Close", "閉じる"},
    {Type::NotReleasedCatalog, "NotReleasedCatalog", "!", "解禁されておりません",
     "【条件ヒント】\n真実の物語", None, None, "Close", "閉じる"},
    {Type::FavorabililtyConfirm, "FavorabililtyConfirm", "!", "動画再生",
     "動画を視聴して現在の好感度を\n確認しますか？", "Yes", "視聴する", "No", "視聴しない"},
    {Type::InputName, "InputName", "!", "名前を入力してください。",
     "あなたの名前を名前を\n20文字以内で入力してください。", "OK", "決定", None, None},
    {Type::ResetToday, "ResetToday", None, None, None, "Ok", "はい", "Close", "いいえ"},
    {Type::EndPart, "EndPart", None, None, None, "Ok", "はい", "Close", "いいえ"},
    {Type::RewardSelection, "RewardSelection", "!", "動画再生",
     "動画を視聴してこの選択肢を\n選択しますか？", "Yes", "視聴する", "No", "視聴しない"},
    {Type::RewardByteSelection, "RewardByteSelection", "!", "動画再生",
     "動画を視聴してこのバイトを\n選択しますか？", "Yes", "視聴する", "No", "視聴しない"},
    {Type::ErrorNotNetworkConnected, "ErrorNotNetworkConnected", "!", "広告エラー",
     "電波状況をお確かめください", None, None, "Close", "閉じる"},
    {Type::ErrorFaildLoadingAd, "ErrorFaildLoadingAd", "!", "広告エラー",
     "広告準備中です\nもう一度お試しください", None, None, "Close", "閉じる"},
};

TEST(DialogSetting, EveryTypeCarriesItsTextsAndName) {
    // Together with the index check in the loop this ties the table to the enum: a type added
    // without a row fails here, and a row out of order fails there.
    ASSERT_EQ(kTypeTable.size(), static_cast<size_t>(DialogSetting::TypeCount));
    for (size_t i = 0; i < kTypeTable.size(); ++i) {
        const TypeRow& row = kTypeTable[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<size_t>(row.type), i);
        const DialogSetting s(row.type);
        EXPECT_EQ(s.HeaderTitle, row.header);
        EXPECT_EQ(s.Title, row.title);
        EXPECT_EQ(s.Message, row.message);
        EXPECT_EQ(s.YesButtonTitle, row.yes);
        EXPECT_EQ(s.YesButtonSubTitle, row.yesSub);
        EXPECT_EQ(s.NoButtonTitle, row.no);
        EXPECT_EQ(s.NoButtonSubTitle, row.noSub);
        // The name is checked in both directions, so a name that two types shared would fail for
        // one of them.
        EXPECT_EQ(DialogSetting::NameOf(row.type), row.name);
        EXPECT_EQ(DialogSetting::TypeNamed(row.name), row.type);
    }
}

TEST(DialogSetting, EmptyAndUnknownTypesHaveOnlyTheHeader) {
    const DialogSetting empty;
    EXPECT_EQ(empty.HeaderTitle, "!");
    EXPECT_EQ(empty.Title, None);
    EXPECT_EQ(empty.YesButtonTitle, None);
    EXPECT_EQ(empty.NoButtonTitle, None);
    // The 19 rows above have the values 0 to 18, so 19 is the first number past the end, and -1
    // lies just before the start. An unknown number gives the default setting rather than an
    // error.
    for (int32_t number : {-1, 19, 1000})
        EXPECT_EQ(DialogSetting(static_cast<Type>(number)), empty) << number;
    EXPECT_EQ(DialogSetting::NameOf(static_cast<Type>(19)), "");
    // Lookup is exact: a different first letter or a trailing space is enough to find nothing.
    for (const char* name : {"", "coinEmpty", "CoinEmpty ", "Nope"})
        EXPECT_EQ(DialogSetting::TypeNamed(name), std::nullopt) << name;
}

class DialogTest : public test::DialogFixture {
protected:
    // A dialog shown and delivered (the first show of the run loads the template).
    Dialog* Show(const DialogSetting& setting) {
        // Await runs frames only until the show completes. The result is null when nothing was
        // delivered, so callers check it before use.
        auto shown = Await(Dialog::ShowAsObservable(ui, setting));
        return shown->Get();
    }
    static engine::Button& Yes(Dialog& d) { return *d._btnYes->Button(); }
    static engine::Button& No(Dialog& d) { return *d._btnNo->Button(); }
};

TEST_F(DialogTest, FirstShowLoadsAsynchronouslyLaterShowsCopyAtOnce) {
    // Held until the end of the test, so the single child counted below cannot be explained by
    // this observable having been dropped early.
    const rx::Observable<Dialog*> neverSubscribed = Dialog::ShowAsObservable(ui, Type::CoinEmpty);
    const auto first = Subscribe(Dialog::ShowAsObservable(ui, Type::CoinEmpty));
    EXPECT_TRUE(first->dialogs.empty()) << "not during Subscribe: the template is loading";
    EXPECT_EQ(ui.ChildCount(), 0u);
    StepUntil([&] { return first->completed; });
    ASSERT_EQ(first->dialogs.size(), 1u);
    EXPECT_EQ(first->deliveredAtStep, 2) << "with the load, from the main-thread queue";
    EXPECT_EQ(ui.ChildCount(), 1u) << "a first show that nobody subscribed makes nothing";

    Dialog* dialog = first->Get();
    ASSERT_TRUE(dialog);
    engine::SceneObject& copy = dialog->Owner();
    EXPECT_EQ(copy.Parent(), &ui);
    EXPECT_EQ(copy.Name(), "Dialog(Clone)");
    EXPECT_EQ(copy.LocalPosition(), (engine::Vec2{0.0f, 40.0f})) << "the template's placement";
    EXPECT_EQ(copy.LocalScale(), (engine::Vec2{1.0f, 1.0f})) << "scale reset from 0.5";
    EXPECT_EQ(dialog->ShownSetting(), DialogSetting(Type::CoinEmpty));

    // Cached now: the copy is made during the call and delivered during Subscribe.
    rx::Observable<Dialog*> second = Dialog::ShowAsObservable(ui, Type::StaminaMax);
    // Counted before anyone subscribes. Once the template is cached the call itself makes the
    // copy, so a caller that ignores the result still gets a dialog, unlike with the first show.
    EXPECT_EQ(ui.ChildCount(), 2u);
    const auto later = Subscribe(second);
    ASSERT_EQ(later->dialogs.size(), 1u);
    EXPECT_TRUE(later->completed);
    // The fixture's record starts at -1, so 0 means a delivery while no frame was running and not
    // a missing one.
    EXPECT_EQ(later->deliveredAtStep, 0) << "outside any frame";
    EXPECT_EQ(later->Get()->ShownSetting().Title, "スタミナＭＡＸ");
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(DialogTest, SettingFillsTheLabelsAndHidesButtonsWithoutATitle) {
    DialogSetting custom;
    // A default setting has "!" as its header, so it must be cleared to test a header without
    // text.
    custom.HeaderTitle = std::nullopt;
    custom.Message = "一行目\n二行目";
    custom.YesButtonTitle = "";  // empty hides like none
    custom.YesButtonSubTitle = "使われない";
    custom.NoButtonTitle = "やめる";

    struct Case {
        const char* what;
        DialogSetting setting;
        const char *header, *title, *message;
        bool yesShown, noShown;
        // Null marks the texts of a hidden button. They are never compared, because the checks
        // below read a button's labels only when it is expected to be shown.
        const char *yesTitle, *yesSub, *noTitle, *noSub;
    };
    const Case cases[] = {
        {"two buttons", DialogSetting(Type::StaminaEmpty), "!", "スタミナが足りません",
         "時間経過で回復しますが\n広告視聴で全回復させることもできます\n全回復させますか？", true,
         true, "OK", "全回復する", "Close", "閉じる"},
        {"only No", DialogSetting(Type::StaminaEmpty2), "!", "スタミナが足りません",
         "時間経過で回復するのをお待ちください", false, true, nullptr, nullptr, "Close", "閉じる"},
        {"only Yes", DialogSetting(Type::InputName), "!", "名前を入力してください。",
         "あなたの名前を名前を\n20文字以内で入力してください。", true, false, "OK", "決定", nullptr,
         nullptr},
        {"none shows as empty", DialogSetting(Type::CharaEvent), "", "", "", true, true, "はい", "",
         "いいえ", ""},
        {"empty Yes title, null sub-title", custom, "", "", "一行目\n二行目", false, true, nullptr,
         nullptr, "やめる", ""},
        {"no buttons", DialogSetting(), "!", "", "", false, false, nullptr, nullptr, nullptr,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dialogs of earlier cases may still be under ui, so the checks go through the dialog
        // returned here and do not count children.
        Dialog* d = Show(c.setting);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->_txtHeaderTitle->Text(), c.header);
        EXPECT_EQ(d->_txtTitle->Text(), c.title);
        EXPECT_EQ(d->_txtMessage->Text(), c.message);
        EXPECT_EQ(d->_btnYes->Owner().ActiveSelf(), c.yesShown);
        EXPECT_EQ(d->_btnNo->Owner().ActiveSelf(), c.noShown);
        if (c.yesShown) {
            EXPECT_EQ(d->_btnYes->_txtTitle->Text(), c.yesTitle);
            EXPECT_EQ(d->_btnYes->_txtSubTitle->Text(), c.yesSub);
        }
        if (c.noShown) {
            EXPECT_EQ(d->_btnNo->_txtTitle->Text(), c.noTitle);
            EXPECT_EQ(d->_btnNo->_txtSubTitle->Text(), c.noSub);
        }
        // Press reports whether the button accepted it, so the result must match its visibility.
        // It comes last because an accepted press locks the buttons and starts the closing.
        EXPECT_EQ(Yes(*d).Press(), c.yesShown) << "a hidden button cannot be pressed";
    }
}

TEST_F(DialogTest, APressLocksBothButtonsClosesAfterTheHandlersAndIsHeardOnce) {
    Dialog* d = Show(DialogSetting(Type::StaminaEmpty));
    ASSERT_TRUE(d);
    // The raw pointer is good only until the dialog is removed. The handle can still be asked
    // afterwards and is then false.
    engine::Handle<Dialog> dialog(d);
    int yesEvents = 0, noEvents = 0;
    bool presentDuringHandler = false, lockedDuringHandler = false;
    // The handler records what it sees during the press itself. Checking after Press has returned
    // could not show whether the lock came before the subscribers were called.
    subscriptions_.push_back(d->OnClickYesAsObservable().Subscribe([&] {
        ++yesEvents;
        presentDuringHandler = dialog && !dialog->IsDestroying() && dialog->Owner().Parent();
        lockedDuringHandler = !Yes(*dialog).Interactable() && !No(*dialog).Interactable();
    }));
    subscriptions_.push_back(d->OnClickNoAsObservable().Subscribe([&] { ++noEvents; }));

    EXPECT_TRUE(Yes(*d).Press());
    // No frame runs between these presses, so the lock has to take effect inside the first Press.
    // A lock applied at the next frame would let both of these through.
    EXPECT_FALSE(Yes(*d).Press()) << "a quick second press";
    EXPECT_FALSE(No(*d).Press()) << "No right after Yes";
    EXPECT_EQ(yesEvents, 1);
    EXPECT_EQ(noEvents, 0);
    EXPECT_TRUE(presentDuringHandler);
    EXPECT_TRUE(lockedDuringHandler);

    host.Step();  // 0.005 s
    EXPECT_TRUE(dialog) << "still there before 0.01 s";
    host.Step();  // 0.010 s
    EXPECT_FALSE(dialog) << "gone 0.01 s after the press";
    EXPECT_EQ(ui.ChildCount(), 0u);
}

TEST_F(DialogTest, ButtonResetLetsTheButtonsBePressedAgainWhileTheDialogExists) {
    Dialog* d = Show(DialogSetting(Type::RestartConfirm));
    ASSERT_TRUE(d);
    engine::Handle<Dialog> dialog(d);
    std::vector<std::string> heard;
    subscriptions_.push_back(
        d->OnClickYesAsObservable().Subscribe([&] { heard.push_back("yes"); }));
    subscriptions_.push_back(d->OnClickNoAsObservable().Subscribe([&] { heard.push_back("no"); }));

    ASSERT_TRUE(Yes(*d).Press());
    // Without the reset the No press below would be refused, as the previous test shows for a No
    // right after a Yes.
    d->ButtonReset();
    EXPECT_TRUE(Yes(*d).Interactable() && No(*d).Interactable());
    EXPECT_TRUE(No(*d).Press());
    EXPECT_EQ(heard, (std::vector<std::string>{"yes", "no"}));
    // Two frames of 0.005 s make up the 0.01 s delay. Unlocking the buttons does not cancel the
    // removal that the first press started.
    host.Step(2);
    EXPECT_FALSE(dialog) << "the first press still closes it on time";
}

TEST_F(DialogTest, AParentDestroyedBeforeTheTemplateArrivesGetsNoDialog) {
    engine::SceneObject& panel = ui.CreateChild("Panel");
    const auto shown = Subscribe(Dialog::ShowAsObservable(panel, Type::CoinEmpty));
    // No frame has run since the subscription, so the template cannot have been delivered yet and
    // the parent is gone when it arrives.
    world.Destroy(panel);
    StepUntil([&] { return shown->completed; });
    // The show completes empty instead of staying open, so a subscriber waiting for completion is
    // not left hanging.
    EXPECT_TRUE(shown->dialogs.empty());
    // Searching the whole world also rules out a copy made without a parent or under another
    // object.
    EXPECT_EQ(world.FindObjectOfType<Dialog>(true), nullptr);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(DialogTest, AMissingTemplateOrOneWithoutADialogRootShowsNothingWithOneErrorLine) {
    struct Case {
        const char* what;
        const char* json;  // nullptr: no file
        const char* error;
    };
    // In the second case the file exists and does contain a Dialog, but on the child Box. The
    // component is required on the root, so this counts as a failed template too.
    const Case cases[] = {
        {"missing", nullptr, "no such file"},
        {"Dialog below the root",
         R"({"name": "Dialog", "children": [{"name": "Box", "components": [{"type": "Dialog"}]}]})",
         "root has no Dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        // The folder is created in both cases, so the first one lacks only the file itself.
        std::filesystem::create_directories(folder / "Prefabs");
        if (c.json) std::ofstream(folder / "Prefabs/Dialog.json") << c.json;
        // Each case gets its own Resources on its own folder, so a template or failure kept from
        // the case before cannot answer for this one. Declared after the folder, it is destroyed
        // before the folder is.
        engine::Resources run(folder.Path(), world, types_.registry);
        // Cleared for each case, so the count below covers this case's two shows and nothing
        // earlier.
        log.Clear();
        // The second show fails like the first but adds no error line: two shows, one error. Each
        // must still complete, or Await would report a failure.
        for (int show = 0; show < 2; ++show) {
            const auto shown = Await(Dialog::ShowAsObservable(ui, Type::CoinEmpty));
            EXPECT_TRUE(shown->dialogs.empty());
        }
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_EQ(ui.ChildCount(), 0u);
    }
}

}  // namespace
