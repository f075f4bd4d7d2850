/*
 * Checks a dialog with two text fields whose Yes button follows their contents. Typing, deleting
 * and setting text by code all have to update the button, and a press hands both texts to the
 * subscriber as one pair. The tests also fix the length limit in characters, how unset labels
 * look, and that a lock made by No outlasts later edits. Text goes in through the fields' own
 * methods and results are read from the live dialog.
 */
#include "game/dialogs/InputDialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/dialogs/DialogFixture.h"
#include "platform/engine/Utf8Text.h"

namespace {

using Scripts::UI::InputDialog;
using Type = DialogSetting::Type;

class InputDialogTest : public test::DialogFixture {
protected:
    // The default setting supplies the type's own texts; tests pass another one only to change a
    // label or to make No visible.
    InputDialog* Show(const DialogSetting& setting = DialogSetting(Type::InputName)) {
        return Await(InputDialog::ShowAsObservable(ui, setting))->Get();
    }
};

TEST_F(InputDialogTest, YesIsInteractableExactlyWhileBothFieldsHoldACharacter) {
    InputDialog* d = Show();
    ASSERT_TRUE(d);
    engine::InputField& first = *d->_inputField1;
    engine::InputField& second = *d->_inputField2;
    engine::Button& yes = *d->_btnYes->Button();
    EXPECT_FALSE(yes.Interactable()) << "shown with both fields empty";

    struct Step {
        const char* what;
        std::function<void()> act;
        bool yesInteractable;
    };
    // The steps build on each other, so their order matters. For example, "first again" enables
    // Yes only because the second field still holds "b" from two steps before.
    const Step steps[] = {
        {"one field", [&] { first.Type("さ"); }, false},
        {"both fields", [&] { second.Type("b"); }, true},
        {"first cleared", [&] { first.Backspace(); }, false},
        {"first again", [&] { first.Type("くら"); }, true},
        {"second set empty by code", [&] { second.SetText(""); }, false},
        {"ButtonReset keeps the rule", [&] { d->ButtonReset(); }, false},
        {"second again", [&] { second.Type("花子"); }, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(yes.Interactable(), s.yesInteractable) << s.what;
    }

    // Collects every event, so a doubled or missing one shows in the size check before the pair is
    // compared.
    std::vector<std::array<std::string, 2>> names;
    subscriptions_.push_back(d->OnClickYesAsObservable().Subscribe(
        [&](const std::array<std::string, 2>& name) { names.push_back(name); }));
    // Tells whether the dialog still exists once d may no longer be used.
    engine::Handle<InputDialog> dialog(d);
    ASSERT_TRUE(yes.Press());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], (std::array<std::string, 2>{"くら", "花子"}));
    EXPECT_TRUE(yes.Interactable() && d->_btnNo->Button()->Interactable())
        << "the buttons stay as they were";
    // A step is 5 ms, so the dialog is still there after the first and gone after the second, at
    // 10 ms.
    host.Step();
    EXPECT_TRUE(dialog);
    host.Step();
    EXPECT_FALSE(dialog) << "gone 0.01 s after the press";
}

// Each field is offered 25 kana. One kana takes three bytes in UTF-8, so the 20 that are kept make
// 60 bytes; a limit counted in bytes would cut the text far shorter.
TEST_F(InputDialogTest, FieldsHoldTwentyCharactersNotBytes) {
    InputDialog* d = Show();
    ASSERT_TRUE(d);
    std::string kana;
    for (int i = 0; i < 25; ++i) kana += "あ";
    for (engine::InputField* field : {d->_inputField1.Get(), d->_inputField2.Get()}) {
        field->Type(kana);
        EXPECT_EQ(engine::Utf8Text::CodePoints(field->Text()), 20u);
        EXPECT_EQ(field->Text().size(), 60u) << "twenty whole kana";
    }
}

TEST_F(InputDialogTest, LabelsShowEveryTextWithNoneAsEmpty) {
    DialogSetting setting(Type::InputName);
    // An unset title is shown as an empty label here, where other dialogs keep the text of their
    // template.
    setting.Title = std::nullopt;
    InputDialog* d = Show(setting);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->_txtHeaderTitle->Text(), "!");
    EXPECT_EQ(d->_txtTitle->Text(), "") << "not the template's text";
    EXPECT_EQ(d->_txtMessage->Text(), "あなたの名前を名前を\n20文字以内で入力してください。");
    EXPECT_FALSE(d->_btnNo->Owner().ActiveSelf());
}

TEST_F(InputDialogTest, TypingAfterNoDoesNotBringYesBack) {
    DialogSetting setting(Type::InputName);
    // The type alone leaves No hidden, so it needs a title before it can be pressed.
    setting.NoButtonTitle = "やめる";
    InputDialog* d = Show(setting);
    ASSERT_TRUE(d);
    int noEvents = 0;
    subscriptions_.push_back(d->OnClickNoAsObservable().Subscribe([&] { ++noEvents; }));
    d->_inputField1->Type("a");
    d->_inputField2->Type("b");
    ASSERT_TRUE(d->_btnNo->Button()->Press());
    EXPECT_EQ(noEvents, 1);
    // Both fields hold text, so the field rule alone would enable Yes again. The press right after
    // the change proves that the lock wins.
    d->_inputField1->SetText("ab");
    EXPECT_FALSE(d->_btnYes->Button()->Press()) << "the No press locked both buttons";
}

}  // namespace
