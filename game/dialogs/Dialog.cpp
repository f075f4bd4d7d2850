/*
 * Fills a dialog from a DialogSetting and closes it after a press. Present writes the labels and
 * passes each button to PresentButton, which hides it or subscribes its press to Close. Press
 * streams handed to callers go through LockingPresses, which disables both buttons until
 * ButtonReset enables them again.
 */
#include "game/dialogs/Dialog.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace {

DialogTemplateCache& DialogCache() {
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<Dialog>(Dialog::TemplatePath, "Dialog");
    return cache;
}

void SetButtonInteractable(const engine::Handle<DialogButton>& button, bool on) {
    if (DialogButton* b = button.Get())
        if (engine::Button* widget = b->Button()) widget->SetInteractable(on);
}

bool HasText(const DialogSetting::Text& text) {
    return text && !text->empty();
}

}  // namespace

rx::Observable<Dialog*> Dialog::ShowAsObservable(engine::SceneObject& parent, Setting::Type type) {
    return ShowAsObservable(parent, Setting(type));
}

rx::Observable<Dialog*> Dialog::ShowAsObservable(engine::SceneObject& parent,
                                                 const Setting& setting) {
    return ShowWith<Dialog>(DialogCache(), parent, setting, Presentation{});
}

rx::Observable<rx::Unit> Dialog::OnClickYesAsObservable() const {
    return LockingPresses(_btnYes);
}

rx::Observable<rx::Unit> Dialog::OnClickNoAsObservable() const {
    return LockingPresses(_btnNo);
}

void Dialog::ButtonReset() {
    SetButtonInteractable(_btnYes, true);
    SetButtonInteractable(_btnNo, true);
}

rx::Observable<rx::Unit> Dialog::LockingPresses(const engine::Handle<DialogButton>& pressed) const {
    DialogButton* button = pressed.Get();
    engine::Button* widget = button ? button->Button() : nullptr;
    if (!widget) return {};
    // Do runs as part of each subscription, before the subscriber's own handler, so the buttons
    // are already disabled when that handler runs and it may call ButtonReset. The handles are
    // captured by value, so the stream does not reach through this.
    return widget->OnClick().Do([yes = _btnYes, no = _btnNo](rx::Unit) {
        SetButtonInteractable(yes, false);
        SetButtonInteractable(no, false);
    });
}

void Dialog::Present(const Setting& setting, const Presentation& how) {
    auto put = [&how](const engine::Handle<engine::TextLabel>& label, const Setting::Text& text,
                      bool isMessage) {
        engine::TextLabel* l = label.Get();
        if (!l) return;
        // With an empty Title, All clears the label while NonEmpty keeps the text it already has.
        // NonEmptyMessage leaves header and title alone whatever their text and treats the message
        // as NonEmpty does.
        switch (how.labels) {
            case Labels::All:
                l->SetText(text.value_or(""));
                break;
            case Labels::NonEmptyMessage:
                if (!isMessage) break;
                [[fallthrough]];
            case Labels::NonEmpty:
                if (HasText(text)) l->SetText(*text);
                break;
            case Labels::None:
                break;
        }
    };
    put(_txtHeaderTitle, setting.HeaderTitle, false);
    put(_txtTitle, setting.Title, false);
    put(_txtMessage, setting.Message, true);
    PresentButton(_btnYes.Get(), setting.YesButtonTitle, setting.YesButtonSubTitle, how, true);
    PresentButton(_btnNo.Get(), setting.NoButtonTitle, setting.NoButtonSubTitle, how, false);
}

void Dialog::PresentButton(DialogButton* button, const Setting::Text& title,
                           const Setting::Text& subTitle, const Presentation& how, bool yes) {
    if (!button) return;
    // A button without a title is treated as not wanted: its whole object is hidden and no press
    // is subscribed.
    if (!HasText(title)) {
        button->Owner().SetActive(false);
        return;
    }
    button->TitleString(*title);
    button->SubTitleString(subTitle.value_or(""));
    engine::Button* widget = button->Button();
    if (!widget) return;
    // Subscribed before anyone holds the dialog, so on a press the destruction is scheduled
    // first and the callers' handlers still find the dialog.
    rx::Observable<rx::Unit> presses = !how.lockBothOnPress ? widget->OnClick()
                                       : yes                ? OnClickYesAsObservable()
                                                            : OnClickNoAsObservable();
    // The handle turns a press after the dialog's destruction into a no-op, and AddTo ties the
    // subscription to the dialog's life.
    presses
        .Subscribe([self = engine::Handle<Dialog>(this), delay = how.destroyDelay](rx::Unit) {
            if (Dialog* dialog = self.Get()) dialog->Close(delay);
        })
        .AddTo(*this);
}

void Dialog::Close(double delaySeconds) {
    // Destruction may be delayed, and without lockBothOnPress a second press can arrive in that
    // time; it must not run OnClosing or schedule the destruction again.
    if (closing_) return;
    // Set before OnClosing, so an override that calls Close again returns at once.
    closing_ = true;
    OnClosing();
    GetWorld().Destroy(Owner(), delaySeconds);
}

void Dialog::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<Dialog>("Dialog")
        .Field("_txtHeaderTitle", &Dialog::_txtHeaderTitle)
        .Field("_txtTitle", &Dialog::_txtTitle)
        .Field("_txtMessage", &Dialog::_txtMessage)
        .Field("_btnYes", &Dialog::_btnYes)
        .Field("_btnNo", &Dialog::_btnNo);
}
