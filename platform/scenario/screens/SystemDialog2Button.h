#pragma once
// The engine's two-button system dialog (overwrite a save slot?): a SystemDialog with a
// second button that closes it without the first one's callback. ScenarioUi opens it; a
// template gives its look.
//
//   ui.OpenDialog2Button(ui.Texts().Format("SaveOverwriteConfirm", {2}), ui.LocalizeText("Yes"),
//                        ui.LocalizeText("No"), [this] { Save(2); }, {});
//
// Either press closes the dialog (destroyed at the end of the frame) and runs its own callback
// once; the other button does nothing after it.
// Not supported: a third button, closing without answering.
#include <functional>
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/screens/SystemDialog.h"

namespace scenario {

class SystemDialog2Button : public SystemDialog {
public:
    void Setup2(std::string_view text, std::string_view yesText, std::string_view noText,
                std::function<void()> onYes, std::function<void()> onNo);
    engine::Button* GetButtonNo() const { return _buttonNo.Get(); }

    engine::Handle<engine::TextLabel> _textButtonNo;
    engine::Handle<engine::Button> _buttonNo;

private:
    void OnPressNo();

    std::function<void()> onNo_;
    bool noBound_ = false;
};

}  // namespace scenario
