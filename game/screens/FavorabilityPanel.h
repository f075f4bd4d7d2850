#pragma once
// The pop-up a watched video opens from FavorabilltyButton: the heroine's favorability points
// ("Mireto_Love", "12,345"; 0 reads "0") beside her avatar as the player dressed her.
//
//   made->Instantiate(world, &ui.UiParent()).GetComponent<FavorabilityPanel>()->Show();
//
// The close button destroys the whole panel; each video makes a new one. `_textFeelingEvent`
// is the template's own text.
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

namespace ADV {
class VelnaCharacter;
}

namespace Scripts::UI {

class FavorabilityPanel : public engine::Component {
public:
    static constexpr std::string_view PointParameter = "Mireto_Love";

    scenario::ScenarioEngine* Engine();
    void Show();

    // "FavorabilityPanel" with the fields below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> _engine;
    engine::Handle<engine::TextLabel> _textFeelingPoint;
    engine::Handle<engine::TextLabel> _textFeelingEvent;
    engine::Handle<ADV::VelnaCharacter> _character;
    engine::Handle<engine::Button> _buttonClose;

protected:
    void Start() override;
};

}  // namespace Scripts::UI
