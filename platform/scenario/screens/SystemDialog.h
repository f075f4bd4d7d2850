#pragma once
// The engine's one-button system dialog (the retry dialog of failed downloads, save errors):
// a message, one button, and a callback run once when the button is pressed. ScenarioUi
// opens it; a template gives its look.
//
//   ui.OpenDialog1Button("インターネットに接続した状況でプレイしてください",
//                        ui.Texts().Get("Retry"), [file] { file.Reload(); });
//
// The press closes the dialog (its object is destroyed at the end of the frame) and then
// runs the callback; further presses of the same frame do nothing.
// Not supported: a second button, closing without the button (the player must answer).
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"

namespace scenario {

class SystemDialog : public engine::Component {
public:
    void Setup(std::string_view text, std::string_view buttonText, std::function<void()> onClose);
    // Closes as a press would, without the callback.
    void Dismiss();
    bool IsClosed() const { return closed_; }
    const std::string& Message() const { return message_; }
    engine::Button* GetButton() const { return _button.Get(); }

    engine::Handle<engine::TextLabel> _textMessage;
    engine::Handle<engine::TextLabel> _textButton;
    engine::Handle<engine::Button> _button;

private:
    void OnPress();

    std::string message_;
    std::function<void()> onClose_;
    bool closed_ = false;
    bool bound_ = false;
};

}  // namespace scenario
