/*
 * Switches a panel between two month pictures and relabels its switch button. Start connects the
 * buttons, sets the first month from the engine's parameters and then subscribes Show. The switch
 * button changes only _isJulyCalendar, so all drawing goes through Show.
 */
#include "game/screens/CalendarPanel.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts::UI {

void CalendarPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CalendarPanel>("CalendarPanel")
        .Field("_engine", &CalendarPanel::_engine)
        .Field("_imageJuly", &CalendarPanel::_imageJuly)
        .Field("_imageAugust", &CalendarPanel::_imageAugust)
        .Field("_textMonth", &CalendarPanel::_textMonth)
        .Field("_buttonSwitchMonth", &CalendarPanel::_buttonSwitchMonth)
        .Field("_buttonClose", &CalendarPanel::_buttonClose);
}

scenario::ScenarioEngine* CalendarPanel::Engine() {
    if (!_engine) _engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return _engine.Get();
}

void CalendarPanel::Start() {
    if (engine::Button* flip = _buttonSwitchMonth.Get())
        flip->OnClick()
            .Subscribe([this](rx::Unit) {
                _isJulyCalendar.SetValueAndForceNotify(!_isJulyCalendar.Value());
            })
            .AddTo(*this);
    if (engine::Button* close = _buttonClose.Get())
        close->OnClick().Subscribe([this](rx::Unit) { GetWorld().Destroy(Owner()); }).AddTo(*this);
    scenario::ScenarioEngine* e = Engine();
    // Without an engine or an integer month the comparison is false, which means August; 7 gives
    // true and 8 gives false.
    _isJulyCalendar.SetValueAndForceNotify(e && e->Params().GetInt(MonthParameter) == 7);
    // Subscribed after the month is set, so Show does not draw the property's default of July
    // first.
    _isJulyCalendar.AsObservable().Subscribe([this](bool isJuly) { Show(isJuly); }).AddTo(*this);
}

void CalendarPanel::Show(bool isJuly) {
    if (engine::SceneObject* july = _imageJuly.Get()) july->SetActive(isJuly);
    if (engine::SceneObject* august = _imageAugust.Get()) august->SetActive(!isJuly);
    // The label names the month the switch leads to, not the one on display.
    if (engine::TextLabel* label = _textMonth.Get()) label->SetText(isJuly ? ToAugust : ToJuly);
}

}  // namespace Scripts::UI
