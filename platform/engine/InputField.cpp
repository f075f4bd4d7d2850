/*
 * Keeps a text field's string and mirrors it to a label and a placeholder. Program and player
 * edits both build a whole new string and pass it to Apply, which cuts it to the limit, drops it
 * if nothing changed, stores it, refreshes the display and then publishes.
 */
#include "platform/engine/InputField.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Utf8Text.h"

namespace engine {

void InputField::SetText(std::string_view text) {
    Apply(Utf8Text::Valid(text));
}

bool InputField::Type(std::string_view typed) {
    if (!IsInteractable()) return false;
    Apply(text_ + Utf8Text::Valid(typed));
    return true;
}

bool InputField::Backspace() {
    if (!IsInteractable()) return false;
    Apply(std::string(Utf8Text::DropLast(text_)));
    return true;
}

void InputField::SetCharacterLimit(size_t limit) {
    characterLimit_ = limit;
    Apply(text_);
}

bool InputField::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Owner());
}

void InputField::SetTextComponent(Handle<TextLabel> label) {
    textComponent_ = label;
    ShowText();
}

void InputField::SetPlaceholder(Handle<Graphic> placeholder) {
    placeholder_ = placeholder;
    ShowText();
}

void InputField::Apply(std::string text) {
    if (characterLimit_ > 0) text.resize(Utf8Text::Truncate(text, characterLimit_).size());
    // With a limit of 3, typing "d" after "abc" is cut back to "abc" and ends here: nothing is
    // published, yet Type returns true.
    if (text == text_) return;
    text_ = std::move(text);
    ShowText();
    changed_.OnNext(text_);
}

void InputField::ShowText() {
    if (TextLabel* label = textComponent_.Get()) label->SetText(text_);
    if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
}

}  // namespace engine
