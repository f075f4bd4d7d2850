/*
 * Start subscribes to the Button on the same object, and each press looks up the SampleParam
 * afresh. If either of the two is absent, a press does nothing and no error is logged.
 */
#include "game/core/ParamTestButton.h"

#include "game/chapters/SampleParam.h"
#include "platform/engine/Button.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"

void ParamTestButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ParamTestButton>("ParamTestButton");
}

void ParamTestButton::Start() {
    if (engine::Button* button = Owner().GetComponent<engine::Button>())
        button->OnClick().Subscribe([this](rx::Unit) { OnClick(); }).AddTo(*this);
}

void ParamTestButton::OnClick() {
    if (auto* param = Owner().GetComponentInParent<SampleParam>()) param->ParamTest();
}
