/*
 * Forwards a component's enabling and routine calls to the World of its owner, so they need
 * owner_, which is null at construction, to be set.
 */
#include "platform/engine/Component.h"

#include <typeinfo>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/World.h"

namespace engine {

Component::~Component() = default;

World& Component::GetWorld() const {
    return owner_->GetWorld();
}

std::string Component::TypeName() const {
    // typeid looks at the dynamic type here, so a derived class reports its own name without an
    // override.
    return DemangledName(typeid(*this));
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the World is told, so IsActiveAndEnabled already gives the new answer during
    // the change.
    enabled_ = enabled;
    if (enabled)
        GetWorld().ActivateComponent(*this);
    else
        GetWorld().DeactivateComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_->ActiveInHierarchy() && !IsDestroying();
}

RoutineId Component::StartRoutine(Routine routine) {
    World& w = GetWorld();
    return w.Routines().Start(*this, std::move(routine), w.Clock().seconds, w.Clock().frame);
}

void Component::StopRoutine(RoutineId id) {
    GetWorld().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(*this);
}

}  // namespace engine
