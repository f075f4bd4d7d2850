#include "platform/scenario/screens/SystemDialog.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"

namespace scenario {

void SystemDialog::Setup(std::string_view text, std::string_view buttonText,
                         std::function<void()> onClose) {
    message_.assign(text);
    onClose_ = std::move(onClose);
    if (auto* label = _textMessage.Get()) label->SetText(text);
    if (auto* label = _textButton.Get()) label->SetText(buttonText);
    if (bound_) return;
    if (auto* button = _button.Get()) {
        bound_ = true;
        button->OnClick().Subscribe([this](rx::Unit) { OnPress(); }).AddTo(*this);
    } else {
        // Without a button the player could never answer: the caller would wait forever.
        engine::Log::Error("SystemDialog " + Owner().Path() + ": no _button; closing at once");
        OnPress();
    }
}

void SystemDialog::Dismiss() {
    if (closed_) return;
    closed_ = true;
    onClose_ = nullptr;
    GetWorld().Destroy(Owner());
}

void SystemDialog::OnPress() {
    if (closed_) return;
    closed_ = true;
    if (auto* button = _button.Get()) button->SetInteractable(false);
    GetWorld().Destroy(Owner());
    // Moved out first: the callback may open the next dialog, or this one may be freed later.
    std::function<void()> callback = std::move(onClose_);
    onClose_ = nullptr;
    if (callback) callback();
}

}  // namespace scenario
