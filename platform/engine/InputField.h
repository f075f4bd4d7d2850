#pragma once
// A text entry field: the text, a stream of its changes, and a character limit counted in
// Unicode code points, so a 20-character name holds 20 kana (60 bytes), never a cut byte.
//
//   field.SetCharacterLimit(20);
//   field.OnValueChanged().Subscribe([this](const std::string& t) { Check(t); }).AddTo(*this);
//   field.Type("さくら");                 // what the host's text input delivers
//   field.Backspace();                    // removes "ら", all three bytes of it
//
// Type and Backspace act for the player: they do nothing unless the field is interactable
// (its flag, the CanvasGroups above, active and enabled). SetText is the program's and
// always applies. Both keep to the limit (0 = none) by cutting whole code points, replace
// invalid UTF-8 with U+FFFD, and publish only when the text really changes. The field
// shows its text through the TextLabel it is given and enables its placeholder graphic
// while the text is empty.
// Not supported: a caret or selection (typing appends), multi-line editing, content types
// (numbers only, password), composition (IME pre-edit) text.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"

namespace engine {

class InputField : public Component {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    rx::Observable<std::string> OnValueChanged() const { return changed_.AsObservable(); }

    // Appends what the player typed; false when the field is not interactable.
    bool Type(std::string_view typed);
    // Removes the last code point; false when the field is not interactable.
    bool Backspace();

    size_t CharacterLimit() const { return characterLimit_; }
    // A lower limit cuts the current text (and publishes the change).
    void SetCharacterLimit(size_t limit);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool IsInteractable() const;

    const Handle<TextLabel>& TextComponent() const { return textComponent_; }
    void SetTextComponent(Handle<TextLabel> label);
    const Handle<Graphic>& Placeholder() const { return placeholder_; }
    void SetPlaceholder(Handle<Graphic> placeholder);

protected:
    void Awake() override { ShowText(); }

private:
    void Apply(std::string text);
    void ShowText();

    std::string text_;
    size_t characterLimit_ = 0;
    bool interactable_ = true;
    Handle<TextLabel> textComponent_;
    Handle<Graphic> placeholder_;
    rx::Subject<std::string> changed_;
};

}  // namespace engine
