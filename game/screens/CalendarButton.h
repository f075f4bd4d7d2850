#pragma once
// The button that opens the two-month calendar ("Prefabs/CalendarPanel") under the
// ScenarioUi's pop-up parent. A press while a calendar is open anywhere does nothing, and so
// does one while the panel is still being read.
//
//   { "type": "CalendarButton", "fields": { "_button": "." } }
#include <string_view>

#include "platform/engine/Button.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts::UI {

class CalendarButton : public engine::Component {
public:
    static constexpr std::string_view PanelPath = "Prefabs/CalendarPanel";

    // "CalendarButton" with _button.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::Button> _button;

protected:
    void Start() override;

private:
    void Press();

    bool loading_ = false;
};

}  // namespace Scripts::UI
