#pragma once
// Behaviour attached to a SceneObject. Override the hooks you need:
//
//   class Spinner : public engine::Component {
//       void Start() override { routine_ = StartRoutine(Spin()); }
//       void Update() override { ... }
//   };
//
// Order of the hooks for one component: Awake (the creation hook; once, when the
// component first exists in an active hierarchy, after a template has set its fields),
// OnEnable, Start (before its first Update, in the frame's step 5), Update every frame
// while enabled and active, LateUpdate after every Update of the frame, OnDisable when it
// stops being enabled-and-active, OnDestroy when the World frees it.
// OnApplicationPause(true/false) when the app goes to the background and comes back.
//
// Each component owns a lifetime bag: subscriptions added with AddTo(*this) and routines
// started with StartRoutine end when it is destroyed.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/DisposableOwner.h"

namespace engine {

class SceneObject;
class World;

class Component : public Object, public rx::DisposableOwner {
public:
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    World& GetWorld() const;
    // The registered type name (templates use it); the C++ type name unless registered.
    virtual std::string TypeName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an active object: the condition for Update.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    rx::CompositeDisposable& Disposables() override { return disposables_; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    size_t registryIndex_ = SIZE_MAX;
    rx::CompositeDisposable disposables_;
};

}  // namespace engine
