/*
 * Opens the calendar by loading its template asynchronously and instantiating it under the UI
 * parent. Start connects the button to Press, where loading_ blocks presses during the load and
 * the search for a CalendarPanel blocks them afterwards.
 */
#include "game/screens/CalendarButton.h"

#include "game/screens/CalendarPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace Scripts::UI {

void CalendarButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CalendarButton>("CalendarButton").Field("_button", &CalendarButton::_button);
}

void CalendarButton::Start() {
    if (engine::Button* button = _button.Get())
        button->OnClick().Subscribe([this](rx::Unit) { Press(); }).AddTo(*this);
}

void CalendarButton::Press() {
    // Two quick presses would otherwise open two panels: the first is still being read.
    if (loading_ || GetWorld().FindObjectOfType<CalendarPanel>(true)) return;
    engine::Resources* resources = engine::Resources::Current();
    if (!resources) return;
    // Set before subscribing: if the result arrived inside Subscribe, setting it later would leave
    // the flag on and block every further press.
    loading_ = true;
    resources->LoadAsync(PanelPath)
        .Subscribe([this](const engine::Resources::TemplatePtr& made) {
            // Cleared before the checks, so a null or unsuitable template still allows another
            // try.
            loading_ = false;
            if (!made || !made->RootHas<CalendarPanel>()) return;
            scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
            if (!ui) return;
            made->Instantiate(GetWorld(), &ui->UiParent()).SetLocalScale({1, 1});
        })
        .AddTo(*this);
}

}  // namespace Scripts::UI
