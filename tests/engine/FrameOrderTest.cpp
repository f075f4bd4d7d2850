// The frame's order is a contract: these tests pin it through the real loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/VirtualHost.h"
#include "platform/rx/Sources.h"

using namespace engine;

namespace {

// Records which frame step each callback ran in.
struct Recorder {
    std::vector<std::string> events;
    // Tags the entry with the step the world is in now: a call in step 5 gives "Update@5".
    void Add(World& w, const std::string& what) {
        events.push_back(what + "@" + std::to_string(static_cast<int>(w.CurrentStep())));
    }
};

// Awake and OnEnable are logged without a step, because they run inside AddComponent, before the
// first frame. The others go through Recorder::Add.
class RecordingComponent : public Component {
public:
    explicit RecordingComponent(Recorder& r) : r_(r) {}
    void Awake() override { r_.events.push_back("Awake"); }
    void OnEnable() override { r_.events.push_back("OnEnable"); }
    void Start() override {
        r_.Add(GetWorld(), "Start");
        // Starting the routine here, in frame 1, makes its first wait end in step 4 of frame 2 and
        // its second in step 8 of that same frame.
        StartRoutine(Frames());
    }
    void Update() override { r_.Add(GetWorld(), "Update"); }
    void LateUpdate() override { r_.Add(GetWorld(), "LateUpdate"); }
    void OnDestroy() override { r_.Add(GetWorld(), "OnDestroy"); }

private:
    Routine Frames() {
        co_await WaitForNextFrame{};
        r_.Add(GetWorld(), "NextFrame");
        co_await WaitForEndOfFrame{};
        r_.Add(GetWorld(), "EndOfFrame");
    }
    Recorder& r_;
};

TEST(FrameOrder, EveryCallbackRunsInItsStep) {
    VirtualHost host;
    World& w = host.GetWorld();
    Recorder r;
    SceneObject& obj = w.CreateObject("Recorder");
    obj.AddComponent<RecordingComponent>(r);
    EXPECT_EQ(r.events, (std::vector<std::string>{"Awake", "OnEnable"}));
    r.events.clear();

    host.Step();  // frame 1: Start, Update, LateUpdate
    EXPECT_EQ(r.events, (std::vector<std::string>{"Start@5", "Update@5", "LateUpdate@6"}));
    r.events.clear();

    // The six callbacks from here on are set up in an order unlike the one expected below, so the
    // expected list cannot simply be the order of setup.
    rx::Subscription timer = rx::Timer(0.0).Subscribe([&](auto) { r.Add(w, "Timer"); });
    rx::Subscription everyUpdate =
        rx::EveryUpdate().Subscribe([&](auto) { r.Add(w, "EveryUpdate"); });
    rx::Subscription endOfFrame =
        rx::EveryEndOfFrame().Subscribe([&](auto) { r.Add(w, "EndOfFrameObserver"); });
    w.Scheduler().Post([&] { r.Add(w, "Posted"); });
    w.PostUiEvent([&] { r.Add(w, "UiEvent"); });
    w.SetRenderHook([&] { r.Add(w, "Render"); });
    host.Step();  // frame 2: one callback in every step
    // Within a step the order counts too: EveryUpdate observers run before components in step 5,
    // and end-of-frame observers before waiting routines in step 8.
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"UiEvent@1", "Posted@2", "Timer@3", "NextFrame@4",
                                        "EveryUpdate@5", "Update@5", "LateUpdate@6", "Render@7",
                                        "EndOfFrameObserver@8", "EndOfFrame@8"}));
    r.events.clear();

    // The timer, the posted call and the UI event ran once and are spent; the repeating callbacks
    // must be removed so that frame 3 shows the object's alone.
    everyUpdate.Dispose();
    endOfFrame.Dispose();
    w.SetRenderHook(nullptr);
    w.Destroy(obj);
    host.Step();  // frame 3: marked objects get no more callbacks, then go at step 9
    EXPECT_EQ(r.events, (std::vector<std::string>{"OnDestroy@9"}));
}

// A stand-in for the scenario engine's custom input trigger: a wait step reads it in
// Update, the late update clears it.
class TriggerReader : public Component {
public:
    bool trigger = false;
    std::vector<int64_t> seenInFrames;
    void Update() override {
        if (trigger) seenInFrames.push_back(GetWorld().Clock().frame);
    }
    // Clearing after Update means a flag set in step 8 lives on to the next frame, while one set
    // in step 5 after this reader has run is lost unseen.
    void LateUpdate() override { trigger = false; }
};

// Sets the flag once: armed drops back to false in the same Update, so later frames leave the
// trigger alone.
class TriggerSetterInUpdate : public Component {
public:
    Handle<TriggerReader> reader;
    bool armed = false;
    void Update() override {
        if (armed && reader) reader->trigger = true;
        armed = false;
    }
};

class RoutineHost : public Component {};

enum class SetAt { Step2Posted, Step3Timer, Step4Routine, Step5EarlierUpdate, Step8EndOfFrame };

struct TriggerCase {
    SetAt when;
    int64_t expectedFrameOffset;  // 0: seen in the frame it was set; 1: in the next frame
    const char* name;
};

class TriggerTiming : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerTiming, FlagIsSeenByTheRightUpdate) {
    const TriggerCase& tc = GetParam();
    VirtualHost host;
    World& w = host.GetWorld();
    // The setter is created first so its Update runs before the reader's.
    auto& setter = w.CreateObject("Setter").AddComponent<TriggerSetterInUpdate>();
    auto& reader = w.CreateObject("Engine").AddComponent<TriggerReader>();
    auto& routines = w.CreateObject("Routines").AddComponent<RoutineHost>();
    setter.reader = reader;
    host.Step();

    Handle<TriggerReader> readerHandle(reader);
    rx::Subscription sub;
    switch (tc.when) {
        case SetAt::Step2Posted:
            w.Scheduler().Post([readerHandle] { readerHandle->trigger = true; });
            break;
        case SetAt::Step3Timer:
            sub = rx::Timer(0.0).Subscribe([readerHandle](auto) { readerHandle->trigger = true; });
            break;
        case SetAt::Step4Routine:
            // The handle is a parameter and not a capture: the lambda object dies at the end of
            // this statement, while parameters are copied into the coroutine's frame and survive
            // its suspension.
            routines.StartRoutine([](Handle<TriggerReader> h) -> Routine {
                co_await WaitForNextFrame{};
                h->trigger = true;
            }(readerHandle));
            break;
        case SetAt::Step5EarlierUpdate:
            setter.armed = true;
            break;
        case SetAt::Step8EndOfFrame:
            routines.StartRoutine([](Handle<TriggerReader> h) -> Routine {
                co_await WaitForEndOfFrame{};
                h->trigger = true;
            }(readerHandle));
            break;
    }
    // If the last finished frame is 1, the flag is set in frame 2: the first four cases expect a
    // sighting in 2 and the end-of-frame one in 3.
    int64_t setFrame = w.Clock().frame + 1;
    // One frame to set it, one for the late sighting, and one more in which a flag that was not
    // cleared would be seen again.
    host.Step(3);
    ASSERT_EQ(reader.seenInFrames.size(), 1u) << tc.name;
    EXPECT_EQ(reader.seenInFrames[0], setFrame + tc.expectedFrameOffset) << tc.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, TriggerTiming,
                         ::testing::Values(TriggerCase{SetAt::Step2Posted, 0, "posted"},
                                           TriggerCase{SetAt::Step3Timer, 0, "timer"},
                                           TriggerCase{SetAt::Step4Routine, 0, "routine"},
                                           TriggerCase{SetAt::Step5EarlierUpdate, 0,
                                                       "earlier update"},
                                           TriggerCase{SetAt::Step8EndOfFrame, 1, "end of frame"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "end
                             // of frame" becomes end_of_frame.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
