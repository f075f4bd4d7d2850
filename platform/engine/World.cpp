/*
 * Runs the frame and carries scenes, objects and components from creation to destruction.
 * Components enter through Register, get their first hooks from ActivateComponent, are visited by
 * RunFrame by index, and leave through TearDown, which empties their list slots instead of
 * shifting the rest. Destroy marks and queues, and FreeDueObjects frees at the frame's last step;
 * DestroyImmediate runs the hooks at once but leaves the memory to that same step. Hooks may add,
 * disable or destroy objects while a loop is running, which is why the loops use fixed counts,
 * swapped-out lists and handles.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/LayoutPass.h"
#include "platform/engine/Log.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {
// Its address, not its value, marks a context as a World; Current() compares it before the
// downcast.
constexpr char kWorldKind = 0;
}

World::World(const WallClock* wallClock)
    : rx::FrameContext(&kWorldKind),
      alive_(*this),
      wallClock_(wallClock),
      pointer_(std::make_unique<PointerDispatcher>()),
      layout_(std::make_unique<LayoutPass>()),
      survivors_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {}

World::~World() {
    // The game has no shutdown path of its own: components get their destroy hooks once,
    // then everything is freed.
    step_ = FrameStep::Destruction;
    // Everything is marked before the first hook runs, so hooks no longer find dying objects
    // through the lookups, and Destroy on one of them does nothing.
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) MarkDestroying(*root);
    for (auto& root : survivors_->roots_) MarkDestroying(*root);
    for (auto& scene : scenes_)
        for (auto& root : scene->roots_) TearDown(*root);
    for (auto& root : survivors_->roots_) TearDown(*root);
    // Freed here and not by the member destructors, which would end context_ before the objects.
    pending_.clear();
    destroyedNow_.clear();
    scenes_.clear();
    survivors_.reset();
}

World* World::Current() {
    rx::FrameContext* current = rx::FrameContext::Current();
    return current && current->Kind() == &kWorldKind ? static_cast<World*>(current) : nullptr;
}

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name)));
    return *scenes_.back();
}

// Skips scenes that are unloading. With none left it makes one, so a caller gets a usable scene
// even right after UnloadAllScenes.
Scene& World::ActiveScene() {
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        if (!(*it)->unloading_) return **it;
    return CreateScene("Scene");
}

Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (!s->unloading_ && s->name_ == name) return s.get();
    return nullptr;
}

void World::UnloadScene(Scene& scene) {
    if (&scene == survivors_.get() || scene.unloading_) return;
    // The flag hides the scene from lookups at once; the Scene itself stays in scenes_ until
    // FreeDueObjects finds it without roots.
    scene.unloading_ = true;
    for (auto& root : scene.roots_) Destroy(*root);
}

void World::UnloadAllScenes() {
    for (auto& s : scenes_) UnloadScene(*s);
}

void World::MarkSurvivesSceneLoads(SceneObject& object) {
    SceneObject& root = object.Root();
    if (root.scene_ == survivors_.get()) return;
    // `owned` holds the tree between the two root lists, so the objects keep their addresses.
    std::unique_ptr<SceneObject> owned = root.DetachFromOwner();
    owned->SetSceneRecursive(survivors_.get());
    survivors_->roots_.push_back(std::move(owned));
}

SceneObject& World::CreateObject(std::string name, Scene* scene) {
    return (scene ? *scene : ActiveScene()).CreateRoot(std::move(name));
}

SceneObject* World::FindObject(std::string_view nameOrPath) const {
    // One match is taken per scene. If it is inactive or being destroyed, the search goes on to
    // the next scene, and to the survivors last.
    auto search = [&](const Scene& s) -> SceneObject* {
        SceneObject* o = s.Find(nameOrPath);
        return o && o->ActiveInHierarchy() && !o->IsDestroying() ? o : nullptr;
    };
    for (const auto& s : scenes_)
        if (!s->unloading_)
            if (SceneObject* o = search(*s)) return o;
    return search(*survivors_);
}

DateTime World::Now() const {
    if (wallClock_) return wallClock_->Now();
    static const SystemWallClock system;
    return system.Now();
}

// Without a delay the object is marked now, so updates and lookups skip it for the rest of the
// frame. With one it stays fully live until due: at clock 10.0 a delay of 0.5 gives due = 10.5.
void World::Destroy(SceneObject& object, double delaySeconds) {
    if (object.IsDestroying()) return;
    if (delaySeconds <= 0.0) MarkDestroying(object);
    pending_.push_back(
        {Handle<SceneObject>(object), {}, clock_.seconds + std::max(0.0, delaySeconds)});
}

void World::Destroy(Component& component, double delaySeconds) {
    if (component.IsDestroying()) return;
    if (delaySeconds <= 0.0) component.destroying_ = true;
    pending_.push_back(
        {{}, Handle<Component>(component), clock_.seconds + std::max(0.0, delaySeconds)});
}

void World::DestroyChildren(SceneObject& parent) {
    for (const auto& child : parent.Children()) Destroy(*child);
}

void World::DestroyImmediate(SceneObject& object) {
    // Out of the tree and of any scene: also how a second call (from a destroy hook) knows.
    if (!object.parent_ && !object.scene_) return;
    // Detached before the hooks run, so they can already create a new object under the same name.
    // The cleared parent and scene are what the check above tests.
    std::unique_ptr<SceneObject> owned = object.DetachFromOwner();
    owned->parent_ = nullptr;
    owned->SetSceneRecursive(nullptr);
    MarkDestroying(*owned);
    TearDown(*owned);
    // Comes after TearDown, so handles to these objects still resolve inside their destroy hooks.
    EndHandles(*owned);
    destroyedNow_.push_back(std::move(owned));
}

// Handles follow life_, not the memory, which lives on in destroyedNow_ until step 9.
void World::EndHandles(SceneObject& object) {
    object.life_.reset();
    for (auto& c : object.components_) c->life_.reset();
    for (auto& child : object.children_) EndHandles(*child);
}

void World::MarkDestroying(SceneObject& object) {
    object.destroying_ = true;
    for (auto& c : object.components_) c->destroying_ = true;
    for (auto& child : object.children_) MarkDestroying(*child);
}

// Both lists are only appended to, which keeps creation order, and the stored indices let TearDown
// clear the slots without a search. A component without frameHooks_ stays out of the frame list
// and gets no Start, Update or LateUpdate.
void World::Register(Component& component) {
    component.registryIndex_ = static_cast<uint32_t>(registry_.size());
    registry_.push_back(&component);
    if (component.frameHooks_) {
        component.frameIndex_ = static_cast<uint32_t>(frameList_.size());
        frameList_.push_back(&component);
    }
    if (buildDepth_ > 0)
        built_.emplace_back(component);
    else
        ActivateComponent(component);
}

bool World::CanUpdate(const Component& c) const {
    return c.awoken_ && c.enabled_ && !c.destroying_ && c.owner_->ActiveInHierarchy();
}

// Does nothing on an inactive object; OnHierarchyActiveChanged comes back here once it is active.
// Each flag is set before its hook, so a hook that leads back here does not run it a second time.
void World::ActivateComponent(Component& c) {
    if (c.destroying_ || !c.owner_->ActiveInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // The creation hook may have disabled or destroyed it.
    if (c.enabled_ && !c.enableNotified_ && !c.destroying_ && c.owner_->ActiveInHierarchy()) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
}

// enableNotified_ pairs the hooks: OnDisable runs only after an OnEnable, and once for each.
void World::DeactivateComponent(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    c.OnDisable();
}

void World::OnHierarchyActiveChanged(SceneObject& object) {
    // While building, nothing is notified; the end of the outermost scope activates whatever is
    // active by then.
    if (buildDepth_ > 0) return;
    // Snapshot: a hook may add components to this object.
    std::vector<Handle<Component>> comps;
    for (auto& c : object.components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c) continue;
        // Read again for each component, because an earlier hook may have switched the object
        // back.
        if (object.ActiveInHierarchy())
            ActivateComponent(*c);
        else
            DeactivateComponent(*c);
    }
}

World::BuildScope::BuildScope(World& world) : world_(world) {
    ++world_.buildDepth_;
}

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    std::vector<Handle<Component>> built;
    // Swapped out first: the depth is 0 again, so a scope opened inside a hook fills a fresh list
    // and not the one being walked.
    built.swap(world_.built_);
    for (auto& h : built)
        if (Component* c = h.Get()) world_.ActivateComponent(*c);
}

size_t World::ComponentCount() const {
    return registry_.size() - registryHoles_;
}

void World::PostUiEvent(std::function<void()> event) {
    uiEvents_.push_back(std::move(event));
}

void World::SetApplicationPause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // The count is fixed and slots are read by index, since a hook may add components and make the
    // vector reallocate. Those added during the loop are not told.
    size_t n = registry_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = registry_[i];
        if (c && c->awoken_ && !c->destroying_ && c->owner_->ActiveInHierarchy())
            c->OnApplicationPause(paused);
    }
}

void World::RunFrame(double deltaSeconds) {
    CurrentScope running(*this);
    clock_.delta = deltaSeconds;
    clock_.seconds += deltaSeconds;
    ++clock_.frame;
    // Set before any step, so timers and observers see this frame's time.
    Scheduler().SetClock(clock_.seconds, clock_.delta);

    // 1. Input and UI events.
    step_ = FrameStep::Input;
    input_.Latch();
    pointer_->Process(*this);
    {
        std::vector<std::function<void()>> events;
        // An event posted by one of these events lands in the emptied queue and waits for the next
        // frame.
        events.swap(uiEvents_);
        for (auto& e : events) e();
    }

    // 2. Main-thread queue.
    step_ = FrameStep::MainThreadQueue;
    Scheduler().DrainMainThreadQueue();

    // 3. Timers and intervals.
    step_ = FrameStep::Timers;
    Scheduler().RunDueTimers();

    // 4. Routines waiting for the next frame or for seconds.
    step_ = FrameStep::Routines;
    routines_.ResumeFrameWaits(clock_.seconds, clock_.frame);

    // 5. Start, then Update, over the components that existed when the step began.
    step_ = FrameStep::Update;
    Scheduler().RunUpdate();
    // Taken once for all three loops: components added from here on lie past n and wait for the
    // next frame, and torn-down ones leave a null slot.
    size_t n = frameList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameList_[i];
        if (c && !c->started_ && CanUpdate(*c)) {
            c->started_ = true;
            c->Start();
        }
    }
    // A pass of its own, so the Starts of this frame have all run before the first Update. A
    // component enabled only now has not started and is skipped.
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameList_[i];
        if (c && c->started_ && CanUpdate(*c)) c->Update();
    }

    // 6. Late update, then the layout settles on what steps 1-6 moved, resized or showed.
    step_ = FrameStep::LateUpdate;
    for (size_t i = 0; i < n; ++i) {
        Component* c = frameList_[i];
        if (c && c->started_ && CanUpdate(*c)) c->LateUpdate();
    }
    layout_->Settle();

    // 7. Render.
    step_ = FrameStep::Render;
    if (renderHook_) renderHook_();

    // 8. End of frame.
    step_ = FrameStep::EndOfFrame;
    Scheduler().RunEndOfFrame();
    routines_.ResumeEndOfFrame(clock_.seconds, clock_.frame);

    // 9. Destruction.
    step_ = FrameStep::Destruction;
    FreeDueObjects();
    step_ = FrameStep::None;
}

void World::FreeDueObjects() {
    // Destroy hooks may destroy more; keep going until nothing due is left.
    for (;;) {
        std::vector<PendingDestroy> due;
        // Moves due entries to the back and keeps the others in order. The slack absorbs rounding
        // in the summed clock: ten steps of 0.1 add up to slightly less than 1.0, yet meet a due
        // time of 1.0.
        auto it = std::stable_partition(
            pending_.begin(), pending_.end(),
            [&](const PendingDestroy& p) { return p.due > clock_.seconds + 1e-9; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(pending_.end()));
        pending_.erase(it, pending_.end());
        if (due.empty()) break;
        // The whole batch is marked before any hook runs; a delayed entry gets its mark only here.
        for (auto& p : due) {
            if (SceneObject* o = p.object.Get()) MarkDestroying(*o);
            if (Component* c = p.component.Get()) c->destroying_ = true;
        }
        for (auto& p : due) {
            // Handles are looked up again, because an earlier entry or hook may have freed the
            // target, for example a component whose owner was in the same batch.
            if (SceneObject* o = p.object.Get()) {
                TearDown(*o);
                std::unique_ptr<SceneObject> owned = o->DetachFromOwner();
                owned.reset();
            }
            if (Component* c = p.component.Get()) {
                TearDown(*c);
                auto& list = c->owner_->components_;
                auto at = std::find_if(list.begin(), list.end(),
                                       [c](const auto& u) { return u.get() == c; });
                if (at != list.end()) list.erase(at);
            }
        }
    }
    destroyedNow_.clear();
    // Forget unloaded scenes once their roots are gone.
    std::erase_if(scenes_, [](const auto& s) { return s->unloading_ && s->roots_.empty(); });
    // Compacts once holes exceed both 64 and half the list: 65 holes in 129 slots qualify, 65 in
    // 130 do not. Done here because shifting slots during the frame's loops would break their
    // indices.
    if (registryHoles_ > 64 && registryHoles_ * 2 > registry_.size()) {
        std::erase(registry_, nullptr);
        for (size_t i = 0; i < registry_.size(); ++i)
            registry_[i]->registryIndex_ = static_cast<uint32_t>(i);
        registryHoles_ = 0;
    }
    if (frameHoles_ > 64 && frameHoles_ * 2 > frameList_.size()) {
        std::erase(frameList_, nullptr);
        for (size_t i = 0; i < frameList_.size(); ++i)
            frameList_[i]->frameIndex_ = static_cast<uint32_t>(i);
        frameHoles_ = 0;
    }
}

// Children go first, so a parent's destroy hooks run after those of its subtree.
void World::TearDown(SceneObject& object) {
    for (auto& child : object.children_) TearDown(*child);
    for (auto& c : object.components_) TearDown(*c);
}

void World::TearDown(Component& c) {
    if (c.registryIndex_ == Component::kNotListed) return;  // already torn down
    // OnDisable comes before OnDestroy, and a component that never had Awake gets no OnDestroy.
    // Routines and disposables end after the hooks, which can therefore still use them.
    DeactivateComponent(c);
    if (c.awoken_) c.OnDestroy();
    routines_.StopAll(c);
    c.disposables_.Dispose();
    // Emptied and not erased, since a loop over the list may be running; the hole count keeps
    // ComponentCount right.
    registry_[c.registryIndex_] = nullptr;
    c.registryIndex_ = Component::kNotListed;
    ++registryHoles_;
    if (c.frameIndex_ != Component::kNotListed) {
        frameList_[c.frameIndex_] = nullptr;
        c.frameIndex_ = Component::kNotListed;
        ++frameHoles_;
    }
}

}  // namespace engine
