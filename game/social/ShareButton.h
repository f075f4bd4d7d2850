#pragma once
// The share button: a press captures the screen and, a second later, opens the share sheet
// with the game's title, the store link and that screenshot.
//
// The second lets the capture land before the share reads the file. When the capture wrote
// nothing, the share goes without a picture rather than with an older one. A bridge
// failure ends that share with one error line; the button keeps working.
#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace SNS {

class ShareButton : public engine::Component {
public:
    // The store page of the game, appended to the shared text.
    static constexpr const char* Url =
        "https://play.google.com/store/apps/details?id=jp.novelgame.hoshifuru";
    static constexpr const char* ShareText = "ほしふるソラネ";
    static constexpr double ShareDelaySeconds = 1.0;

    // "ShareButton" with _button.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::Button> _button;

protected:
    void Start() override;

private:
    void Press();
};

}  // namespace SNS
