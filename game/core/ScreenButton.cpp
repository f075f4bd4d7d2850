/*
 * Start connects the Button on the same object to OnClick, which finds the surrounding screen at
 * press time, so moving the button to another screen needs no new setup.
 */
#include "game/core/ScreenButton.h"

#include "platform/engine/Button.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"

void ScreenButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ScreenButton>("ScreenButton").Field("screen", &ScreenButton::screen);
}

void ScreenButton::Start() {
    if (engine::Button* button = Owner().GetComponent<engine::Button>())
        button->OnClick().Subscribe([this](rx::Unit) { OnClick(); }).AddTo(*this);
}

void ScreenButton::OnClick() {
    auto* around = Owner().GetComponentInParent<scenario::ScreenView>();
    // An unset handle reads null, and the press then falls through to closing.
    if (scenario::ScreenView* target = screen.Get()) {
        target->Open(around);
        return;
    }
    if (around) around->Close();
}
