/*
 * Fills a pop-up with the current favorability points and refreshes the avatar beside them. Show
 * reads the points once per call and watches nothing, so later changes do not appear by
 * themselves. It needs nothing from Start, which only connects the close button.
 */
#include "game/screens/FavorabilityPanel.h"

#include "game/characters/VelnaCharacter.h"
#include "game/core/NumberFormats.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts::UI {

void FavorabilityPanel::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<FavorabilityPanel>("FavorabilityPanel")
        .Field("_engine", &FavorabilityPanel::_engine)
        .Field("_textFeelingPoint", &FavorabilityPanel::_textFeelingPoint)
        .Field("_textFeelingEvent", &FavorabilityPanel::_textFeelingEvent)
        .Field("_character", &FavorabilityPanel::_character)
        .Field("_buttonClose", &FavorabilityPanel::_buttonClose);
}

scenario::ScenarioEngine* FavorabilityPanel::Engine() {
    // Searched only while the handle is empty; the result is kept for later calls.
    if (!_engine) _engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return _engine.Get();
}

void FavorabilityPanel::Show() {
    scenario::ScenarioEngine* e = Engine();
    // No engine and no stored value both count as 0 points.
    const int32_t points = e ? e->Params().GetInt(PointParameter).value_or(0) : 0;
    if (engine::TextLabel* text = _textFeelingPoint.Get())
        text->SetText(engine::TextFormat::Format(NumberFormats::CoinsOrZero, {points}));
    if (ADV::VelnaCharacter* character = _character.Get()) character->UpdateAvatar();
}

void FavorabilityPanel::Start() {
    if (engine::Button* close = _buttonClose.Get())
        close->OnClick().Subscribe([this](rx::Unit) { GetWorld().Destroy(Owner()); }).AddTo(*this);
}

}  // namespace Scripts::UI
