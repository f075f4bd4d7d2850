#pragma once
// The calendar pop-up: the picture of July or of August, starting at the month "Month" gives
// (7 is July, anything else August), a switch to the other month and a close button that
// destroys the panel. The pictures are images of the template.
//
//   { "type": "CalendarPanel", "fields": { "_imageJuly": "July", "_imageAugust": "August",
//     "_textMonth": "BtnSwitch/Text", "_buttonSwitchMonth": "BtnSwitch", "_buttonClose": ... } }
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/ReactiveProperty.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class ScenarioEngine;
}

namespace Scripts::UI {

class CalendarPanel : public engine::Component {
public:
    static constexpr std::string_view MonthParameter = "Month";
    static constexpr std::string_view ToAugust = "８月のカレンダーへ";
    static constexpr std::string_view ToJuly = "７月のカレンダーへ";

    scenario::ScenarioEngine* Engine();
    bool IsJulyShown() const { return _isJulyCalendar.Value(); }

    // "CalendarPanel" with the fields below.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> _engine;
    engine::Handle<engine::SceneObject> _imageJuly;
    engine::Handle<engine::SceneObject> _imageAugust;
    engine::Handle<engine::TextLabel> _textMonth;
    engine::Handle<engine::Button> _buttonSwitchMonth;
    engine::Handle<engine::Button> _buttonClose;

protected:
    void Start() override;

private:
    void Show(bool isJuly);

    rx::ReactiveProperty<bool> _isJulyCalendar{true};
};

}  // namespace Scripts::UI
