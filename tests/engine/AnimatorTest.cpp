// The animator through the real loop: the frame delta drives states, transitions and
// tracks, and the dialogs' "FadeOut" really fades.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include "engine/OnceInUpdate.h"

#include "platform/engine/Animator.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

// Shown (looping) --FadeOut--> FadeOut (1 s, alpha 1 → 0, box scale 1 → 0.5)
//   --exit time 1--> Gone;  any state --Reset--> Shown.
std::shared_ptr<const AnimatorController> DialogController() {
    // No defaultState is given, so the animator starts in Shown, the first of the list. The scaleX
    // keys are written with time 1 before time 0, yet the fade test expects 1 falling to 0.5, so
    // the order of keys in the file must not matter.
    return AnimatorController::FromJson(R"({
      "name": "Dialog",
      "parameters": [{"name": "FadeOut", "type": "trigger"}, {"name": "Reset", "type": "trigger"}],
      "layers": [{"name": "Base", "states": [
          {"name": "Shown", "length": 2, "loop": true},
          {"name": "FadeOut", "length": 1, "tracks": [
             {"path": "", "property": "alpha", "keys": [[0, 1], [1, 0]]},
             {"path": "Box", "property": "scaleX", "keys": [[1, 0.5], [0, 1]]}]},
          {"name": "Gone", "length": 1}],
        "transitions": [
          {"from": "Shown", "to": "FadeOut", "conditions": [{"parameter": "FadeOut"}]},
          {"from": "FadeOut", "to": "Gone", "exitTime": 1.0},
          {"anyState": true, "to": "Shown", "conditions": [{"parameter": "Reset"}]}]}]
    })",
                                        "Animators/Dialog.json");
}

// Members are initialised in declaration order and the references below are taken from the ones
// above, so host has to stay first. The child must be called Box, because the controllers' track
// paths look it up by that name.
struct Fixture {
    VirtualHost host;  // 60 fps
    World& w = host.GetWorld();
    SceneObject& dialog = w.CreateObject("Dialog");
    SceneObject& box = dialog.CreateChild("Box");
    Animator& animator = dialog.AddComponent<Animator>();
    std::string State() { return animator.GetCurrentStateInfo(0).name; }
    float Normalized() { return animator.GetCurrentStateInfo(0).normalizedTime; }
};

TEST(Animator, FadeOutTriggerEntersTheStateAndReallyFades) {
    Fixture f;
    auto controller = DialogController();
    ASSERT_TRUE(controller);
    f.animator.SetController(controller);
    EXPECT_TRUE(f.animator.HasController());
    f.host.Step(10);
    EXPECT_EQ(f.State(), "Shown");
    EXPECT_EQ(f.dialog.GetComponent<CanvasGroup>(), nullptr) << "nothing animates alpha yet";

    f.animator.SetTrigger("FadeOut");
    // The frame that takes the transition enters FadeOut at time 0 and spends no time in it, so
    // alpha is still exactly 1 here. The frames of the fade are counted from the next Step.
    f.host.Step();
    EXPECT_EQ(f.State(), "FadeOut");
    CanvasGroup* group = f.dialog.GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr) << "an alpha track adds the group it drives";
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

    // Thirty frames are 0.5 s of the 1 s state: alpha has gone from 1 to 0.5, and scaleX, on its
    // way from 1 to 0.5, is at 0.75.
    f.host.Step(30);  // half-way
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.01f);
    EXPECT_NEAR(f.box.LocalScale().x, 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(f.box.LocalScale().y, 1.0f) << "a scaleX track leaves y alone";
    EXPECT_NEAR(CanvasGroup::EffectiveAlpha(f.box), 0.5f, 0.01f) << "the child fades with it";

    f.host.Step(30);  // normalised time reaches 1: the final pose is set, then Gone
    EXPECT_EQ(f.State(), "Gone");
    // Gone has no tracks, so these values are the last ones FadeOut wrote. Had it left without
    // writing its end pose, alpha would still be near 1/60, the value of the frame before.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(f.box.LocalScale().x, 0.5f);

    // The trigger was consumed: resetting to Shown does not fade again by itself.
    f.animator.SetTrigger("Reset");
    f.host.Step(5);
    EXPECT_EQ(f.State(), "Shown");
}

TEST(Animator, ExitTimeTransitionWaitsForTheNormalisedTime) {
    Fixture f;
    f.animator.SetController(DialogController());
    f.animator.SetTrigger("FadeOut");
    f.host.Step();  // enters FadeOut at time 0
    // 54 frames are 0.9 s, short of the exit time of 1.0. The transition has no conditions, so
    // time alone decides it, and the six frames after this bring it to 60 / 60 and are enough to
    // leave.
    f.host.Step(54);
    EXPECT_EQ(f.State(), "FadeOut");
    EXPECT_NEAR(f.Normalized(), 0.9f, 0.001f);
    f.host.Step(6);
    EXPECT_EQ(f.State(), "Gone");
}

TEST(Animator, NormalisedTimeKeepsGrowingPastOne) {
    Fixture f;
    f.animator.SetController(DialogController());
    f.host.Step(180);  // 3 s in the looping 2 s state
    AnimatorStateInfo info = f.animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Shown"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    // 3 s over a length of 2 s is 1.5, not the 0.5 of the current loop. The tight tolerance also
    // shows that SetController enters the default state at once: losing the first frame would be
    // off by 1/120, about 0.008.
    EXPECT_NEAR(info.normalizedTime, 1.5f, 0.001f);

    // "Gone" has no way out: it stays, and its normalised time goes on past 1.
    f.animator.SetTrigger("FadeOut");
    // One frame enters FadeOut, 60 play it to its exit time and land in Gone at time 0, and the
    // last 90 are 1.5 s there.
    f.host.Step(61 + 90);
    EXPECT_EQ(f.State(), "Gone");
    EXPECT_NEAR(f.Normalized(), 1.5f, 0.02f);
}

// One row of the table below, read with the value first: op "<", threshold 0 and value -1 mean -1
// < 0, which fires.
struct IntCase {
    const char* op;
    int threshold;
    int value;
    bool fires;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of IntCase. Without it a failure shows the raw bytes of the struct.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.value << ' ' << c.op << ' ' << c.threshold;
}

class AnimatorIntCondition : public ::testing::TestWithParam<IntCase> {};

TEST_P(AnimatorIntCondition, ComparesTheParameter) {
    const IntCase& c = GetParam();
    Fixture f;
    AnimatorCondition cond{.parameter = "Value", .threshold = c.threshold};
    // The operator is compared as a std::string because == on two char pointers compares
    // addresses. Whatever is not one of the three named here becomes IntLess, so a new operator in
    // the table needs its own branch.
    cond.mode = std::string(c.op) == "=="   ? AnimatorConditionMode::IntEquals
                : std::string(c.op) == "!=" ? AnimatorConditionMode::IntNotEquals
                : std::string(c.op) == ">"  ? AnimatorConditionMode::IntGreater
                                            : AnimatorConditionMode::IntLess;
    AnimatorControllerDesc d{
        .name = "Tab",
        .parameters = {{.name = "Value", .type = AnimatorParameterType::Int}},
        .layers = {{.states = {{.name = "Closed"}, {.name = "Open"}},
                    .transitions = {{.from = "Closed", .to = "Open", .conditions = {cond}}}}}};
    auto controller = AnimatorController::Create(d);
    ASSERT_TRUE(controller);
    f.animator.SetController(controller);
    f.animator.SetInteger("Value", c.value);
    EXPECT_EQ(f.animator.GetInteger("Value"), c.value);
    f.host.Step();
    EXPECT_EQ(f.State(), c.fires ? "Open" : "Closed");
}

// Every operator has one row that fires and one that does not. For > and < the second has a value
// equal to the threshold, which catches a comparison that wrongly includes equality.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorIntCondition,
                         ::testing::Values(IntCase{"==", 3, 3, true}, IntCase{"==", 3, 4, false},
                                           IntCase{"!=", 3, 4, true}, IntCase{"!=", 3, 3, false},
                                           IntCase{">", 0, 1, true}, IntCase{">", 0, 0, false},
                                           IntCase{"<", 0, -1, true}, IntCase{"<", 0, 0, false}));

TEST(Animator, BoolConditionAndPositionTrack) {
    Fixture f;
    auto controller = AnimatorController::FromJson(R"({
      "parameters": [{"name": "IsOpened", "type": "bool"}],
      "layers": [{"states": [
          {"name": "Closed", "tracks": [{"path": "Box", "property": "positionY", "keys": [[0, 0]]}]},
          {"name": "Opened", "length": 0.5,
           "tracks": [{"path": "Box", "property": "positionY", "keys": [[0, 0], [0.5, -200]]}]}],
        "transitions": [
          {"from": "Closed", "to": "Opened", "conditions": [{"parameter": "IsOpened", "op": "==", "value": true}]},
          {"from": "Opened", "to": "Closed", "conditions": [{"parameter": "IsOpened", "op": "==", "value": false}]}]}]
    })",
                                                   "Animators/Tab.json");
    ASSERT_TRUE(controller);
    f.box.SetLocalPosition({30, 0});
    f.animator.SetController(controller);
    // The JSON gives IsOpened no default, so GetBool has to return false here for the toggle to
    // set it to true and open the panel.
    f.animator.SetBool("IsOpened", !f.animator.GetBool("IsOpened"));
    f.host.Step(16);  // 0.25 s into Opened
    EXPECT_EQ(f.State(), "Opened");
    // One frame enters Opened and 15 more are 0.25 s, half of the 0.5 s slide, so y is half of
    // -200. A frame moves y by about 6.7, so the tolerance of 4 notices a slip of one frame.
    EXPECT_NEAR(f.box.LocalPosition().y, -100.0f, 4.0f);
    EXPECT_FLOAT_EQ(f.box.LocalPosition().x, 30.0f);
    f.animator.SetBool("IsOpened", false);
    f.host.Step();
    EXPECT_EQ(f.State(), "Closed");
    EXPECT_FLOAT_EQ(f.box.LocalPosition().y, 0.0f);
}

TEST(Animator, ShownAgainStartsFromTheDefaultState) {
    Fixture f;
    f.animator.SetController(DialogController());
    f.animator.SetTrigger("FadeOut");
    f.host.Step(10);
    ASSERT_LT(f.dialog.GetComponent<CanvasGroup>()->Alpha(), 0.9f);
    ASSERT_LT(f.box.LocalScale().x, 0.95f);
    // No Step runs between hiding, showing and the checks, so the return to Shown and to the old
    // values has to happen in the SetActive calls themselves. Shown has no tracks, so playing it
    // could not restore them.
    f.dialog.SetActive(false);
    f.dialog.SetActive(true);
    EXPECT_EQ(f.State(), "Shown");
    EXPECT_FLOAT_EQ(f.dialog.GetComponent<CanvasGroup>()->Alpha(), 1.0f) << "as before the fade";
    EXPECT_FLOAT_EQ(f.box.LocalScale().x, 1.0f);
    f.host.Step(10);
    EXPECT_EQ(f.State(), "Shown") << "the trigger was reset with the rest";
}

TEST(Animator, SizeTracksFoldAndUnfoldAndAreUndoneWhenHidden) {
    Fixture f;
    auto fold = AnimatorController::FromJson(R"({
      "parameters": [{"name": "Open", "type": "bool", "default": true}],
      "layers": [{"states": [
          {"name": "Opened", "tracks": [{"path": "Box", "property": "height", "keys": [[0, 300]]}]},
          {"name": "Folding", "length": 0.5, "tracks": [
             {"path": "Box", "property": "height", "keys": [[0, 300], [0.5, 0]]},
             {"path": "Box", "property": "width", "keys": [[0, 400], [0.5, 200]]}]}],
        "transitions": [{"from": "Opened", "to": "Folding",
                         "conditions": [{"parameter": "Open", "op": "==", "value": false}]}]}]
    })",
                                             "Animators/Fold.json");
    ASSERT_TRUE(fold);
    f.box.SetSize({400, 120});
    f.animator.SetController(fold);
    // SetController writes the pose at time 0 itself. Opened animates the height and not the
    // width, which therefore keeps its 400.
    EXPECT_EQ(f.box.Size(), (Vec2{400, 300})) << "the first pose, before any frame";
    f.animator.SetBool("Open", false);
    f.host.Step(16);  // 0.25 s into Folding
    // After the frame that enters Folding, 15 frames are half of its 0.5 s: the height is halfway
    // from 300 to 0, the width halfway from 400 to 200.
    EXPECT_NEAR(f.box.Size().y, 150.0f, 6.0f);
    EXPECT_NEAR(f.box.Size().x, 300.0f, 4.0f);
    f.host.Step(30);
    EXPECT_EQ(f.box.Size(), (Vec2{200, 0}));
    f.animator.SetEnabled(false);
    // The height of 120 was overwritten by Opened and then by Folding, so the animator must
    // remember the value from before its first write, not the one it found on entering the current
    // state.
    EXPECT_EQ(f.box.Size(), (Vec2{400, 120})) << "as it was before the animator wrote it";
}

TEST(Animator, TheFirstFrameDrawnIsAtTheFirstPose) {
    // A panel that fades in from 0 and slides from x = -300.
    auto fadeIn = AnimatorController::FromJson(R"({"layers": [{"states": [
        {"name": "FadeIn", "length": 0.2, "tracks": [
           {"path": "", "property": "alpha", "keys": [[0, 0], [0.2, 1]]},
           {"path": "Box", "property": "positionX", "keys": [[0, -300], [0.2, 0]]}]}]}]})",
                                               "Animators/FadeIn.json");
    ASSERT_TRUE(fadeIn);
    using Open = std::function<SceneObject&(World&, SceneObject * existing)>;
    struct Case {
        const char* what;
        Open open;
        // False where Box does not exist yet when the controller is set, so that its track has
        // nothing to write to at that moment.
        bool childPosed = true;  // in the first frame drawn
    } cases[] = {
        {"made during Update",
         [&](World& w, SceneObject*) -> SceneObject& {
             SceneObject& panel = w.CreateObject("Panel");
             panel.CreateChild("Box");
             panel.AddComponent<Animator>().SetController(fadeIn);
             return panel;
         }},
        {"made before its child, which code adds right after",
         [&](World& w, SceneObject*) -> SceneObject& {
             SceneObject& panel = w.CreateObject("Panel");
             panel.AddComponent<Animator>().SetController(fadeIn);
             panel.CreateChild("Box");
             return panel;
         },
         false},
        {"shown again during Update",
         [&](World&, SceneObject* existing) -> SceneObject& {
             existing->SetActive(true);
             return *existing;
         }},
        {"given its controller during Update",
         [&](World&, SceneObject* existing) -> SceneObject& {
             existing->SetActive(true);
             // Clearing the controller first makes the next call a real change, although fadeIn
             // was already the one in use.
             existing->GetComponent<Animator>()->SetController(nullptr);
             existing->GetComponent<Animator>()->SetController(fadeIn);
             return *existing;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        VirtualHost host;
        World& w = host.GetWorld();
        SceneObject& old = w.CreateObject("Old");
        old.CreateChild("Box");
        old.AddComponent<Animator>().SetController(fadeIn);
        // Thirty frames outlast the 0.2 s fade, so Old is hidden at alpha 1 and x 0. A panel shown
        // again in that pose would fail the first alpha check.
        host.Step(30);
        old.SetActive(false);
        test::OnceInUpdate& act = w.CreateObject("Code").AddComponent<test::OnceInUpdate>();
        SceneObject* panel = nullptr;
        act.act = [&] { panel = &c.open(w, &old); };
        std::vector<float> alpha, x;
        w.SetRenderHook([&] {
            if (!panel) return;
            alpha.push_back(CanvasGroup::EffectiveAlpha(*panel->Find("Box")));
            x.push_back(panel->Find("Box")->LocalPosition().x);
        });
        host.Step(3);
        // Three samples from three steps show that the panel is drawn in the same frame that
        // opened it, so index 0 is its first picture.
        ASSERT_EQ(alpha.size(), 3u);
        EXPECT_EQ(alpha[0], 0.0f) << "never drawn once at full opacity";
        // For the late child the second sample is checked instead. A frame covers 1/60 of the 0.2
        // s, or 25 of the 300 units, so x is then no further than -275; a track that had not found
        // Box would leave it at 0.
        if (c.childPosed)
            EXPECT_EQ(x[0], -300.0f);
        else
            EXPECT_LT(x[1], -250.0f) << "the first Update finds the child, without an error";
        EXPECT_GT(alpha[1], 0.0f) << "and it goes on from there";
        EXPECT_GT(alpha[2], alpha[1]);
        EXPECT_EQ(log.ErrorCount(), 0u) << (log.ErrorCount() ? log.Errors().front() : "");
    }
}

TEST(Animator, UnknownOrMistypedParametersGiveOneErrorLineEach) {
    Fixture f;
    f.animator.SetController(DialogController());
    LogCapture log;
    f.animator.SetTrigger("Fadeout");
    f.animator.SetBool("FadeOut", true);
    EXPECT_EQ(f.animator.GetInteger("Value"), 0);
    EXPECT_EQ(f.animator.GetCurrentStateInfo(1).name, "");
    ASSERT_EQ(log.ErrorCount(), 4u);
    EXPECT_NE(log.Errors()[0].find("Fadeout"), std::string::npos);
    EXPECT_NE(log.Errors()[1].find("trigger, not a bool"), std::string::npos);
    // None of the refused calls may have set the real trigger, which would show within these
    // frames by leaving Shown.
    f.host.Step(5);
    EXPECT_EQ(f.State(), "Shown");
}

struct BadController {
    const char* name;
    const char* json;
    const char* fault;
};

void PrintTo(const BadController& c, std::ostream* os) {
    *os << c.name;
}

class AnimatorControllerRefused : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerRefused, WithOneErrorLine) {
    const BadController& c = GetParam();
    LogCapture log;
    EXPECT_EQ(AnimatorController::FromJson(c.json, "Animators/Bad.json"), nullptr);
    ASSERT_EQ(log.ErrorCount(), 1u);
    const std::string line = log.Errors()[0];
    EXPECT_EQ(line.rfind("Animators/Bad.json:", 0), 0u) << line;
    EXPECT_NE(line.find(c.fault), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerRefused,
    ::testing::Values(
        BadController{
            "MissingTargetState",
            R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "FadeOut", "exitTime": 1}]}]})",
            "missing state 'FadeOut'"},
        BadController{
            "MissingSourceState",
            R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "X", "to": "A", "exitTime": 1}]}]})",
            "missing state 'X'"},
        BadController{"MissingDefaultState",
                      R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})",
                      "default state 'B' is missing"},
        BadController{
            "MissingParameter",
            R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]}]})",
            "missing parameter 'Go'"},
        BadController{
            "AnyStateWithoutConditions",
            R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"anyState": true, "to": "B"}]}]})",
            "no conditions"},
        BadController{"ZeroLength", R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})",
                      "length must be a positive"},
        BadController{"DuplicateState",
                      R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
                      "declared twice"},
        BadController{
            "BadIntOp",
            R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "N", "op": ">="}]}]}]})",
            "op '>=' is not"},
        BadController{
            "UnknownProperty",
            R"({"layers": [{"states": [{"name": "A", "tracks": [{"property": "rotation", "keys": [[0, 1]]}]}]}]})",
            "property 'rotation'"},
        BadController{"NotJson", R"({"layers": [)", ":1:13: syntax error while parsing value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
