#pragma once
// The running game: loaded scenes, the component registry, the clocks and the frame.
//
//   engine::VirtualHost host;            // owns a World on a virtual clock
//   auto& obj = host.GetWorld().CreateObject("Manager");
//   obj.AddComponent<MyComponent>();
//   host.Step(60);                       // one second at 60 frames per second
//
// RunFrame is the one place that runs a frame; its steps, in this order, are a contract
// (tests pin it):
//   1. input is latched, the pointer reaches the widgets (button presses) and queued UI
//      events are delivered;
//   2. the main-thread queue runs (work posted from other threads);
//   3. due timers and intervals fire (frame clock);
//   4. routines waiting for the next frame or for seconds resume;
//   5. every-update observers, then Start of components not yet started, then Update of
//      every active, enabled component (over a snapshot: what is added starts next frame,
//      what is destroyed during the pass is skipped);
//   6. LateUpdate of the same components, then the layout pass (LayoutPass: layout groups
//      and content-size fitters settle, inner objects first);
//   7. render (a hook set by the host; nothing in headless runs);
//   8. end of frame: end-of-frame observers and routines resume;
//   9. objects and components whose destruction is due are freed.
// Nothing else drains a queue in between.
//
// The current World (Current()) is the one ambient pointer of the game: a World is current
// from its construction until it is destroyed, and RunFrame makes it current for its frame
// (CurrentScope), so whatever runs in the frame finds this World's scheduler, resources,
// preference store, clocks and context (WorldContext.h: services, registries, caches).
// Scopes nest strictly: destroying Worlds out of the reverse order of their making aborts,
// naming the fix. Tests each own theirs. Not thread-safe: only Scheduler().Post crosses
// threads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Input.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/WorldContext.h"
#include "platform/rx/FrameContext.h"
#include "platform/rx/FrameScheduler.h"

namespace engine {

class LayoutPass;
class PointerDispatcher;

// The steps of RunFrame, numbered as in the order above; None outside a frame.
enum class FrameStep : int {
    None = 0,
    Input = 1,
    MainThreadQueue = 2,
    Timers = 3,
    Routines = 4,
    Update = 5,
    LateUpdate = 6,
    Render = 7,
    EndOfFrame = 8,
    Destruction = 9,
};

class World : public rx::FrameContext {
public:
    explicit World(const WallClock* wallClock = nullptr);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    // The World of the innermost open scope on this thread, or null.
    static World* Current();

    // Makes `world` current until the scope ends (RunFrame holds one for its frame; a host
    // that calls into one of two live Worlds between frames holds one too).
    class CurrentScope {
    public:
        explicit CurrentScope(World& world) : scope_(world) {}

    private:
        rx::FrameContext::Scope scope_;
    };

    // Services, registries and caches of the layers above, by type.
    WorldContext& Context() { return context_; }
    const WorldContext& Context() const { return context_; }

    // Scenes.
    Scene& CreateScene(std::string name);
    // The scene new objects go to: the most recently created loaded scene.
    Scene& ActiveScene();
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene* FindScene(std::string_view name) const;
    // Destroys the scene's roots at the end of the frame and forgets the scene then.
    void UnloadScene(Scene& scene);
    // Unloads every loaded scene except the survivors' one (a "single" scene load).
    void UnloadAllScenes();
    // Moves the root of `object`'s tree to the survivors' scene.
    void MarkSurvivesSceneLoads(SceneObject& object);
    Scene& SurvivorScene() { return *survivors_; }

    SceneObject& CreateObject(std::string name, Scene* scene = nullptr);

    // Deferred destruction: at step 9 of this frame, or of the first frame at least
    // `delaySeconds` later on the frame clock. An object takes its subtree with it.
    void Destroy(SceneObject& object, double delaySeconds = 0.0);
    void Destroy(Component& component, double delaySeconds = 0.0);
    // Destroy on every child of `parent` (a list rebuilt from scratch).
    void DestroyChildren(SceneObject& parent);
    // For the rare caller that needs the name free at once (a screen rebuilt under the same
    // name in one frame): the object and its subtree leave the tree now, their components
    // get OnDisable and OnDestroy now, their routines and lifetime bags end, and every handle
    // to them reads as none. The memory goes at step 9, so calling this from a hook of the
    // object itself is safe. Not from inside a loop over the parent's children.
    void DestroyImmediate(SceneObject& object);

    // Components of live, active objects in creation order.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : registry_)
            if (c && !c->IsDestroying() && (includeInactive || c->Owner().ActiveInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : registry_)
            if (c && !c->IsDestroying() && (includeInactive || c->Owner().ActiveInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // An active object by name or path in any loaded scene.
    SceneObject* FindObject(std::string_view nameOrPath) const;

    // Clocks.
    const FrameClock& Clock() const { return clock_; }
    DateTime Now() const;
    void SetWallClock(const WallClock* wallClock) { wallClock_ = wallClock; }
    const WallClock* GetWallClock() const { return wallClock_; }

    // The frame.
    void RunFrame(double deltaSeconds);
    // The app goes to the background (true) or comes back (false): the pause hooks run.
    void SetApplicationPause(bool paused);
    bool Paused() const { return paused_; }
    // Runs at step 1 of the next frame, after input is latched.
    void PostUiEvent(std::function<void()> event);
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    // The step now running: for diagnostics, the frame tests and code that must know
    // whether it runs inside a step (the scenario engine's step at Update).
    FrameStep CurrentStep() const { return step_; }

    Input& GetInput() { return input_; }
    PointerDispatcher& Pointer() { return *pointer_; }
    LayoutPass& Layout() { return *layout_; }
    RoutineScheduler& Routines() { return routines_; }

    // While a build scope lives, every component added waits for its creation hook until
    // the outermost scope ends, so a template or scene can set every field and reference
    // first. The hooks then run in the order the components were added.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    size_t ComponentCount() const;

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component& component);
    void ActivateComponent(Component& component);  // creation hook and OnEnable as due
    void DeactivateComponent(Component& component);
    void OnHierarchyActiveChanged(SceneObject& object);
    void MarkDestroying(SceneObject& object);
    void FreeDueObjects();
    void TearDown(SceneObject& object);
    void TearDown(Component& component);
    static void EndHandles(SceneObject& object);
    bool CanUpdate(const Component& c) const;

    struct PendingDestroy {
        Handle<SceneObject> object;
        Handle<Component> component;
        double due;
    };

    // First, so that it ends last: the World is current while its members go.
    rx::FrameContext::Scope alive_;
    const WallClock* wallClock_;
    FrameClock clock_;
    RoutineScheduler routines_;
    Input input_;
    std::unique_ptr<PointerDispatcher> pointer_;
    std::unique_ptr<LayoutPass> layout_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_;
    std::vector<Component*> registry_;
    size_t registryHoles_ = 0;
    // The components the frame's Start, Update and LateUpdate loops visit, in creation order.
    std::vector<Component*> frameList_;
    size_t frameHoles_ = 0;
    std::vector<PendingDestroy> pending_;
    std::vector<std::unique_ptr<SceneObject>> destroyedNow_;  // freed at step 9
    std::vector<std::function<void()>> uiEvents_;
    std::function<void()> renderHook_;
    int buildDepth_ = 0;
    std::vector<Handle<Component>> built_;  // waiting for the build scope to end
    FrameStep step_ = FrameStep::None;
    bool paused_ = false;
    // Last: the objects' destroy hooks still find the services and caches.
    WorldContext context_;
};

}  // namespace engine
