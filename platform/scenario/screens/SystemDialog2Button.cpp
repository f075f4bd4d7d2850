/*
 * Adds a second answer to the one-button dialog: the base class handles the yes button, while the
 * no button is bound here and dismisses the dialog before its own callback runs.
 */
#include "platform/scenario/screens/SystemDialog2Button.h"

#include "platform/rx/Rx.h"

namespace scenario {

void SystemDialog2Button::Setup2(std::string_view text, std::string_view yesText,
                                 std::string_view noText, std::function<void()> onYes,
                                 std::function<void()> onNo) {
    onNo_ = std::move(onNo);
    if (auto* label = _textButtonNo.Get()) label->SetText(noText);
    // A repeated Setup2 replaces the text and callback but must not subscribe to the press twice.
    if (!noBound_)
        if (auto* button = _buttonNo.Get()) {
            noBound_ = true;
            button->OnClick().Subscribe([this](rx::Unit) { OnPressNo(); }).AddTo(*this);
        }
    // Comes last because the base, when it has no button of its own, closes the dialog and runs
    // onYes inside this call.
    Setup(text, yesText, std::move(onYes));
}

void SystemDialog2Button::OnPressNo() {
    // A yes press sets the same flag, so the first answer wins.
    if (IsClosed()) return;
    // Moved out first: Dismiss drops the dialog and the callback may open the next one.
    std::function<void()> callback = std::move(onNo_);
    onNo_ = nullptr;
    Dismiss();
    if (callback) callback();
}

}  // namespace scenario
