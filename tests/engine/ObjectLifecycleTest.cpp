/*
 * Drives a world frame by frame through a virtual host and checks when objects and components
 * start, update, get disabled and are freed. Destruction has two steps: Destroy only marks the
 * target, and a following host step frees it, which is when handles turn empty and subscriptions
 * end. Small components that count their hook calls make the order visible. The last part checks
 * that components are sorted at compile time by whether they have frame hooks, and that the frame
 * loop keeps creation order after many are freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subject.h"

using namespace engine;

namespace {

// Counts its hook calls; the pause hook keeps its arguments too, so a test can check their order.
class Counter : public Component {
public:
    int starts = 0, updates = 0, enables = 0, disables = 0, destroys = 0;
    std::vector<bool> pauses;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override { ++destroys; }
    void OnApplicationPause(bool p) override { pauses.push_back(p); }
};

TEST(Handles, DestroyedObjectReadsAsNoneFromTheNextFrame) {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& obj = w.CreateObject("Dialog");
    Counter& c = obj.AddComponent<Counter>();
    Handle<SceneObject> objHandle(obj);
    Handle<Counter> compHandle(c);
    host.Step();

    w.Destroy(obj);
    // Same frame: still there, but marked; it gets no further Update.
    ASSERT_TRUE(objHandle);
    EXPECT_TRUE(objHandle->IsDestroying());
    EXPECT_EQ(compHandle.Get(), &c);
    EXPECT_EQ(w.FindObject("Dialog"), nullptr) << "lookups skip marked objects";

    host.Step();
    EXPECT_FALSE(objHandle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(compHandle.Get(), nullptr);
    // Converting an empty handle to one of a base type must work and give an empty handle, not
    // touch the freed component.
    Handle<Component> widened = compHandle;
    EXPECT_FALSE(widened);
}

// The threadsafe style runs the test binary anew for the dying child rather than only forking it.
// The second argument is matched against what the child prints to stderr, so the wording of the
// abort message is part of the contract.
TEST(HandlesDeathTest, ArrowOnAGoneTargetAbortsWithTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            VirtualHost host;
            SceneObject& obj = host.GetWorld().CreateObject("Dialog");
            Handle<SceneObject> h(obj);
            host.GetWorld().Destroy(obj);
            host.Step();
            (void)h->Name();
        },
        "has been destroyed; resolve it with Get");
    // A handle that was never set aborts with a different message from one whose target is gone.
    EXPECT_DEATH((void)*Handle<SceneObject>(), "empty handle");
}

TEST(Handles, DestroyingAComponentKeepsItsObject) {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& obj = w.CreateObject("Holder");
    Counter& a = obj.AddComponent<Counter>();
    Handle<Counter> h(a);
    w.Destroy(a);
    // Lookup skips the component as soon as it is marked, one step before its handle turns empty.
    EXPECT_EQ(obj.GetComponent<Counter>(), nullptr) << "a marked component is not found any more";
    host.Step();
    EXPECT_FALSE(h);
    EXPECT_EQ(obj.Components().size(), 0u);
    EXPECT_NE(w.FindObject("Holder"), nullptr);
}

// At 60 frames per second 0.1 s is 6 frames: after 5 the object is not even marked, and the sixth
// both reaches the time and frees it.
TEST(Destruction, AfterADelayOnTheFrameClock) {
    VirtualHost host;  // 60 frames per second
    World& w = host.GetWorld();
    SceneObject& obj = w.CreateObject("Popup");
    Counter& c = obj.AddComponent<Counter>();
    Handle<SceneObject> h(obj);
    w.Destroy(obj, 0.1);
    host.Step(5);  // 0.083 s
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->IsDestroying());
    EXPECT_EQ(c.updates, 5) << "an object waiting for a delayed destruction still runs";
    host.Step(1);  // 0.1 s
    EXPECT_FALSE(h);
}

TEST(Destruction, ParentTakesChildrenAndHooksRunOnce) {
    VirtualHost host;
    World& w = host.GetWorld();
    struct DestroyCount : Component {
        int* count = nullptr;
        void OnDestroy() override { ++*count; }
    };
    int destroyed = 0;
    SceneObject& parent = w.CreateObject("Parent");
    SceneObject& child = parent.CreateChild("Child");
    // Each object has one counting component, so a total of 2 means that no OnDestroy was missed
    // and the child's did not run twice. The counter lives in the test because the components are
    // gone when it is read.
    parent.AddComponent<DestroyCount>().count = &destroyed;
    child.AddComponent<DestroyCount>().count = &destroyed;
    Handle<SceneObject> ch(child);
    w.Destroy(child);
    w.Destroy(parent);  // both queued: the child must be freed exactly once
    host.Step();
    EXPECT_FALSE(ch);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(w.ComponentCount(), 0u);
}

// The spawner is created before the victim, so its Update comes first in the pass. The test
// depends on that order.
TEST(Lifecycle, StartBeforeFirstUpdateAndSnapshotSemantics) {
    VirtualHost host;
    World& w = host.GetWorld();
    struct Probe : Component {
        int* starts = nullptr;
        int* updates = nullptr;
        void Start() override { ++*starts; }
        void Update() override { ++*updates; }
    };
    struct Spawner : Component {
        int spawnedStarts = 0, spawnedUpdates = 0;
        bool spawned = false;
        // A handle rather than a pointer, so that the check in Update turns false once the victim
        // has been freed.
        Handle<Probe> victim;
        void Update() override {
            if (!spawned) {
                Probe& p = Owner().CreateChild("Spawned").AddComponent<Probe>();
                p.starts = &spawnedStarts;
                p.updates = &spawnedUpdates;
                spawned = true;
            }
            if (victim) GetWorld().Destroy(victim->Owner());
        }
    };
    int victimStarts = 0, victimUpdates = 0;
    Spawner& spawner = w.CreateObject("Spawner").AddComponent<Spawner>();
    Probe& victim = w.CreateObject("Victim").AddComponent<Probe>();
    victim.starts = &victimStarts;
    victim.updates = &victimUpdates;
    spawner.victim = victim;

    host.Step();
    EXPECT_EQ(spawner.spawnedStarts, 0) << "added during the pass: starts next frame";
    // The victim has started but not updated: the starts of the frame ran before the spawner's
    // Update destroyed it.
    EXPECT_EQ(victimStarts, 1);
    EXPECT_EQ(victimUpdates, 0) << "destroyed earlier in the same pass: skipped";
    host.Step();
    // The spawned probe gets its Start and its first Update within the same frame, one frame after
    // it was made.
    EXPECT_EQ(spawner.spawnedStarts, 1);
    EXPECT_EQ(spawner.spawnedUpdates, 1);
}

TEST(Lifecycle, InactiveObjectsNeitherUpdateNorStartAndEnableHooksFollow) {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& parent = w.CreateObject("Panel");
    SceneObject& child = parent.CreateChild("Label");
    Counter& c = child.AddComponent<Counter>();
    // OnEnable runs during AddComponent, before any frame, because the hierarchy is already
    // active.
    EXPECT_EQ(c.enables, 1);
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Hiding the parent leaves the child's own flag alone; only its state in the hierarchy
    // changes.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(c.disables, 1);
    host.Step(3);
    // Start is put off, not lost: three hidden frames pass without it, and it runs in the first
    // frame after the parent is shown again.
    EXPECT_EQ(c.starts, 0);
    EXPECT_EQ(c.updates, 0);
    parent.SetActive(true);
    EXPECT_EQ(c.enables, 2);
    host.Step();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 1);
    c.SetEnabled(false);
    host.Step();
    EXPECT_EQ(c.updates, 1);
    // Switching the component off runs the same hook as hiding a parent: one call for each so far.
    EXPECT_EQ(c.disables, 2);
}

// Awake is held back while the object is hidden, runs on the first activation, and does not run
// again when the object is hidden and shown once more.
TEST(Lifecycle, CreationHookWaitsForAnActiveHierarchy) {
    VirtualHost host;
    World& w = host.GetWorld();
    struct Awakened : Component {
        int awakes = 0;
        void Awake() override { ++awakes; }
    };
    SceneObject& hidden = w.CreateObject("Hidden");
    hidden.SetActive(false);
    Awakened& a = hidden.AddComponent<Awakened>();
    EXPECT_EQ(a.awakes, 0);
    hidden.SetActive(true);
    hidden.SetActive(false);
    hidden.SetActive(true);
    EXPECT_EQ(a.awakes, 1);
}

TEST(Lifecycle, SubscriptionsAddedToAComponentEndWhenItIsFreed) {
    VirtualHost host;
    World& w = host.GetWorld();
    rx::Subject<int> values;
    std::vector<int> seen;
    Counter& c = w.CreateObject("Listener").AddComponent<Counter>();
    // AddTo ties the subscription to the component's lifetime, so it ends at the freeing and not
    // at the mark: 2 still arrives, 3 does not.
    values.Subscribe([&seen](int v) { seen.push_back(v); }).AddTo(c);
    values.OnNext(1);
    w.Destroy(c.Owner());
    values.OnNext(2);  // marked, not yet freed: still subscribed
    host.Step();
    values.OnNext(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(values.ObserverCount(), 0u);
}

TEST(Lifecycle, PauseHookReachesActiveComponents) {
    VirtualHost host;
    World& w = host.GetWorld();
    Counter& active = w.CreateObject("A").AddComponent<Counter>();
    SceneObject& hidden = w.CreateObject("B");
    Counter& inactive = hidden.AddComponent<Counter>();
    hidden.SetActive(false);
    // One call sends both the pause and the resume, hence true followed by false.
    host.Pause(600);
    EXPECT_EQ(active.pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(inactive.pauses.empty());
}

TEST(Transform, WorldPlacementAndReparenting) {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& root = w.CreateObject("Canvas");
    root.SetLocalPosition({100, 50});
    root.SetLocalScale({2, 2});
    SceneObject& child = root.CreateChild("Button");
    child.SetLocalPosition({10, 5});
    child.SetSize({40, 20});
    // The parent's scale applies to the local position: 100 + 2 * 10 = 120 and 50 + 2 * 5 = 60.
    EXPECT_EQ(child.WorldPosition(), (Vec2{120, 60}));
    // The size doubles to 80 by 40 and is centred on the position, so the corner is at 120 - 40 =
    // 80 and 60 - 20 = 40.
    EXPECT_EQ(child.WorldRect(), (Rect{80, 40, 80, 40}));
    EXPECT_EQ(child.Path(), "Canvas/Button");
    EXPECT_EQ(root.Find("Button"), &child);

    SceneObject& other = w.CreateObject("Other");
    child.SetParent(&other);  // local placement kept
    EXPECT_EQ(child.WorldPosition(), (Vec2{10, 5}));
    child.SetParent(&root, /*keepWorldPosition=*/true);
    EXPECT_EQ(child.WorldPosition(), (Vec2{10, 5}));
    // Keeping the world placement also keeps the world scale of 1, which under a parent scaled by
    // 2 needs a local scale of 0.5.
    EXPECT_EQ(child.LocalScale(), (Vec2{0.5f, 0.5f}));
    // An object cannot go under its own descendant, as that would close the tree into a loop.
    EXPECT_THROW(root.SetParent(&child), std::logic_error);
}

TEST(SurvivingObjects, MarkedObjectsSurviveASingleSceneLoad) {
    VirtualHost host;
    World& w = host.GetWorld();
    Scene& first = w.CreateScene("Title");
    SceneObject& manager = w.CreateObject("Manager", &first);
    SceneObject& child = manager.CreateChild("Part");
    w.CreateObject("TitleView", &first);
    w.MarkSurvivesSceneLoads(child);  // takes its whole tree
    // Both handles are taken before the unload, since the title scene and its view cannot be
    // looked up afterwards.
    Handle<SceneObject> managerHandle(manager);
    Handle<SceneObject> view(*first.Find("TitleView"));

    w.UnloadAllScenes();
    Scene& second = w.CreateScene("Main");
    EXPECT_EQ(&w.ActiveScene(), &second);
    host.Step();
    EXPECT_TRUE(managerHandle);
    EXPECT_FALSE(view);
    EXPECT_EQ(w.FindScene("Title"), nullptr);
    EXPECT_EQ(w.FindObject("Manager/Part"), &child);
}

}  // namespace

namespace hooks {

class Plain : public Component {};
// The hook is protected here and only inherited in the class below; detection has to see it in
// both cases.
class Ticks : public Component {
protected:
    void LateUpdate() override {}
};
class TicksToo : public Ticks {};
// A member of the hook's name that is not the hook: the frame keeps visiting it, to be safe.
class OtherStart : public Component {
    int Start(int) { return 0; }
};

static_assert(!Component::HasFrameHooks<Plain>());
static_assert(Component::HasFrameHooks<Ticks>());
static_assert(Component::HasFrameHooks<TicksToo>());
static_assert(Component::HasFrameHooks<OtherStart>());
static_assert(Component::HasFrameHooks<Counter>());

// Writes its id to a log shared by all instances, so the log shows the order of the Updates in a
// frame.
class Ordered : public Component {
public:
    explicit Ordered(std::vector<int>& log, int id) : log_(log), id_(id) {}
    void Update() override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

// Components without hooks stay out of the frame's loops; those with hooks keep their order
// through destruction and the list's compaction, and the pause hook still reaches every one.
TEST(Lifecycle, TheFrameVisitsTheComponentsWithHooksInCreationOrder) {
    VirtualHost host;
    World& w = host.GetWorld();
    std::vector<int> log;
    std::vector<SceneObject*> doomed;
    for (int i = 0; i < 300; ++i) {
        SceneObject& cell = w.CreateObject("Cell");
        cell.AddComponent<Plain>();
        // Every third cell gets a hook, 100 of 300, with components without hooks in between.
        if (i % 3 == 0) cell.AddComponent<Ordered>(log, i);
        // Dooms 170 cells: the 100 with i % 3 == 1, which have no hooks, and the 70 hooked ones
        // below 210. The hooked survivors are 210, 213 and so on to 297.
        if (i % 3 == 1 || (i % 3 == 0 && i < 210)) doomed.push_back(&cell);
    }
    auto& paused = w.CreateObject("Pause").AddComponent<Counter>();
    host.Step();
    ASSERT_EQ(log.size(), 100u);
    EXPECT_TRUE(std::is_sorted(log.begin(), log.end()));

    for (SceneObject* cell : doomed) w.Destroy(*cell);  // 70 of the 100 with hooks
    host.Step();
    // The step that frees the cells is left out, so the log holds one full frame after the
    // removal.
    log.clear();
    host.Step();
    std::vector<int> expected;
    for (int i = 210; i < 300; i += 3) expected.push_back(i);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(paused.updates, 3);

    w.SetApplicationPause(true);
    EXPECT_EQ(paused.pauses, std::vector<bool>{true});
}

}  // namespace hooks
