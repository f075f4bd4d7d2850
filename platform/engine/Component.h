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
//
// The frame visits only components whose type overrides Start, Update or LateUpdate (the
// type is seen where it is made: AddComponent<T>, a registered template type), so a list of
// 10,000 widgets that only draw costs the frame's loops nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/DisposableOwner.h"

namespace engine {

class Component;
class SceneObject;
class World;

namespace detail {
// Names T's frame hooks from a class derived from it (so protected ones are in reach). Each
// answers the hook's member-pointer type, whose class is the one that declared the hook, or
// void when the name cannot be taken (an overload, a private member of that name).
template <typename T>
struct FrameHookProbe : T {
    template <typename P = FrameHookProbe>
    static auto StartOf(int) -> decltype(&P::Start);
    template <typename P = FrameHookProbe>
    static void StartOf(...);
    template <typename P = FrameHookProbe>
    static auto UpdateOf(int) -> decltype(&P::Update);
    template <typename P = FrameHookProbe>
    static void UpdateOf(...);
    template <typename P = FrameHookProbe>
    static auto LateUpdateOf(int) -> decltype(&P::LateUpdate);
    template <typename P = FrameHookProbe>
    static void LateUpdateOf(...);
};
}  // namespace detail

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

    // Whether T (or a class between it and Component) overrides a frame hook.
    template <typename T>
    static constexpr bool HasFrameHooks() {
        if constexpr (std::is_final_v<T>) {
            return true;  // no probe can derive from it: assume it has them
        } else {
            using Probe = detail::FrameHookProbe<T>;
            using Hook = void (Component::*)();
            return !(std::is_same_v<decltype(Probe::StartOf(0)), Hook> &&
                     std::is_same_v<decltype(Probe::UpdateOf(0)), Hook> &&
                     std::is_same_v<decltype(Probe::LateUpdateOf(0)), Hook>);
        }
    }
    // For the makers of components (AddComponent, the registry's factories): set before the
    // component is attached. A component made without it is visited every frame.
    void SetFrameHooks(bool has) { frameHooks_ = has; }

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
    bool frameHooks_ = true;  // visited by the frame's Start, Update and LateUpdate loops
    // Places in the World's lists; kNotListed once torn down (32 bits keep the object small).
    static constexpr uint32_t kNotListed = UINT32_MAX;
    uint32_t registryIndex_ = kNotListed;
    uint32_t frameIndex_ = kNotListed;
    rx::CompositeDisposable disposables_;
};

}  // namespace engine
