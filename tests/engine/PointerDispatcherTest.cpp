// Pointer dispatch through the real loop: taps fed to Input are latched at step 1 and
// turned into presses in the same step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

struct Ui {
    // `host` must stay declared before `w`: members are initialised in declaration order, and `w`
    // is bound by calling GetWorld() on it.
    VirtualHost host;
    World& w = host.GetWorld();

    void Step(int frames = 1) { host.Step(frames); }
    void Tap(Vec2 at) {
        w.GetInput().FeedTap(at);
        Step(2);  // down in the first frame, up in the second
    }
    // Without a parent the object becomes a root of the World. The Image is what a raycast can
    // hit, and it is a raycast target unless a test turns that off.
    SceneObject& Box(SceneObject* parent, const char* name, Vec2 pos, Vec2 size) {
        SceneObject& o = parent ? parent->CreateChild(name) : w.CreateObject(name);
        o.SetLocalPosition(pos);
        o.SetSize(size);
        o.AddComponent<Image>();
        return o;
    }
    // A miss gives an empty name, so a test can tell "nothing hit" from a hit on an object it
    // named.
    std::string HitName(Vec2 at) {
        Graphic* g = PointerDispatcher::Raycast(w, at);
        return g ? g->Owner().Name() : "";
    }
};

TEST(PointerDispatcher, TopmostIsLastInDepthFirstOrderAcrossRootsAndScenes) {
    Ui ui;
    SceneObject& back = ui.Box(nullptr, "Back", {0, 0}, {750, 1334});
    ui.Box(&back, "Card", {0, 0}, {200, 200});
    SceneObject& front = ui.Box(nullptr, "Front", {150, 0}, {100, 100});
    ui.Box(&front, "Inner", {0, 0}, {20, 20});
    // This later root covers the whole area, so if inactive objects could be hit it would win
    // every check below.
    SceneObject& hidden = ui.Box(nullptr, "Inactive", {0, 0}, {750, 1334});
    hidden.SetActive(false);
    SceneObject& text = ui.Box(nullptr, "TextOnly", {0, -300}, {300, 50});
    text.GetComponent<Image>()->SetRaycastTarget(false);

    EXPECT_EQ(ui.HitName({0, 0}), "Card");     // a child is drawn over its parent
    // Boxes are centred on their position: Card spans x from -100 to 100 and Front from 100 to
    // 200, so x = 110 lies on Front only, past Card's edge.
    EXPECT_EQ(ui.HitName({110, 0}), "Front");  // a later root is drawn over an earlier one
    EXPECT_EQ(ui.HitName({150, 0}), "Inner");
    EXPECT_EQ(ui.HitName({0, -300}), "Back");  // not a raycast target: passes through
    // Back is 1334 high and centred on 0, so it ends at y = 667 and 700 lies above it.
    EXPECT_EQ(ui.HitName({0, 700}), "");       // outside everything

    Scene& overlay = ui.w.CreateScene("Overlay");
    SceneObject& top = ui.w.CreateObject("Top", &overlay);
    top.SetSize({10, 10});
    top.AddComponent<Image>();
    EXPECT_EQ(ui.HitName({0, 0}), "Top");  // a later scene is drawn over earlier ones

    ui.Box(nullptr, "Survivor", {0, 0}, {4, 4});
    // Surviving objects rank over those of the loaded scenes: Survivor wins here even over Top,
    // whose scene was created last.
    ui.w.MarkSurvivesSceneLoads(*ui.w.FindObject("Survivor"));
    EXPECT_EQ(ui.HitName({0, 0}), "Survivor");
}

TEST(PointerDispatcher, CanvasGroupHidesItsSubtreeWhenNotBlockingOrFullyFaded) {
    Ui ui;
    ui.Box(nullptr, "Background", {0, 0}, {750, 1334});
    SceneObject& dialog = ui.Box(nullptr, "Dialog", {0, 0}, {500, 300});
    ui.Box(&dialog, "BtnYes", {0, 0}, {100, 50});
    CanvasGroup& group = dialog.AddComponent<CanvasGroup>();
    EXPECT_EQ(ui.HitName({0, 0}), "BtnYes");

    group.SetBlocksRaycasts(false);
    // The group sits on Dialog, yet Dialog and its child button both drop out, and the hit falls
    // through to the earlier root.
    EXPECT_EQ(ui.HitName({0, 0}), "Background");
    // Blocking is turned back on first, so that the zero alpha alone explains the next miss.
    group.SetBlocksRaycasts(true);
    group.SetAlpha(0.0f);
    EXPECT_EQ(ui.HitName({0, 0}), "Background");
    group.SetAlpha(0.01f);
    EXPECT_EQ(ui.HitName({0, 0}), "BtnYes") << "faint is still there";
    group.SetAlpha(0.0f);
    // Alpha stays at 0 here, so only the disabled state can bring the button back.
    group.SetEnabled(false);
    EXPECT_EQ(ui.HitName({0, 0}), "BtnYes") << "a disabled group has no effect";
}

TEST(PointerDispatcher, TapOnAButtonOrItsLabelPressesItAtStepOne) {
    Ui ui;
    SceneObject& btn = ui.Box(nullptr, "BtnYes", {0, -100}, {200, 80});
    Button& button = btn.AddComponent<Button>();
    // The label is a child without a Button of its own, so a hit on it has to find the Button on
    // its parent.
    SceneObject& label = btn.CreateChild("Label");
    label.SetSize({150, 40});
    label.AddComponent<TextLabel>().SetText("はい");
    std::vector<int> steps;
    rx::Subscription sub =
        button.OnClick().Subscribe([&] { steps.push_back(static_cast<int>(ui.w.CurrentStep())); });
    ui.Step();

    // The button spans x from -100 to 100 and the label only from -75 to 75, so x = 90 misses the
    // label.
    ui.Tap({90, -100});  // the button's own image
    ui.Tap({0, -100});   // its label
    // Each tap runs two frames but adds one entry, so a press is raised once per tap, and at step
    // 1.
    EXPECT_EQ(steps, (std::vector<int>{1, 1}));

    // Down on the button, up somewhere else: no press.
    ui.w.GetInput().Feed(true, {0, -100});
    // Each Feed needs a Step of its own, so that the dispatcher sees down and up as separate
    // states.
    ui.Step();
    ui.w.GetInput().Feed(false, {0, 300});
    ui.Step();
    // Down elsewhere, up on the button: no press either.
    ui.w.GetInput().Feed(true, {0, 300});
    ui.Step();
    ui.w.GetInput().Feed(false, {0, -100});
    ui.Step();
    // The size is still the two presses from the taps above, so neither drag added one.
    EXPECT_EQ(steps.size(), 2u);

    button.SetInteractable(false);
    // The same point pressed the button earlier, which leaves the interactable flag as the only
    // difference.
    ui.Tap({0, -100});
    EXPECT_EQ(steps.size(), 2u);
}

TEST(PointerDispatcher, ACoveringPanelTakesTheTap) {
    Ui ui;
    SceneObject& btn = ui.Box(nullptr, "Btn", {0, 0}, {200, 80});
    Button& button = btn.AddComponent<Button>();
    int presses = 0;
    rx::Subscription sub = button.OnClick().Subscribe([&] { ++presses; });
    // Blocker has an Image and no Button: the topmost hit takes the tap even when nothing there
    // reacts to it, and the tap isn't passed on to Btn.
    SceneObject& blocker = ui.Box(nullptr, "Blocker", {0, 0}, {750, 1334});
    ui.Tap({0, 0});
    EXPECT_EQ(presses, 0);
    blocker.SetActive(false);
    ui.Tap({0, 0});
    EXPECT_EQ(presses, 1);
}

TEST(PointerDispatcher, TapFocusesAnInteractableField) {
    Ui ui;
    SceneObject& obj = ui.Box(nullptr, "NameField", {0, 0}, {400, 60});
    InputField& field = obj.AddComponent<InputField>();
    ui.Box(nullptr, "Elsewhere", {0, 400}, {100, 100});
    ui.Tap({0, 0});
    EXPECT_EQ(ui.w.Pointer().FocusedField(), &field);
    ui.Tap({0, 400});
    EXPECT_EQ(ui.w.Pointer().FocusedField(), nullptr);
    // Focus is already empty at this point, so the last check shows that a tap does not focus a
    // field that isn't interactable.
    field.SetInteractable(false);
    ui.Tap({0, 0});
    EXPECT_EQ(ui.w.Pointer().FocusedField(), nullptr);
}

TEST(PointerDispatcher, ListsPressableButtonsWithLabelAndPath) {
    Ui ui;
    SceneObject& dialog = ui.Box(nullptr, "Dialog(Clone)", {0, 0}, {600, 400});
    auto addButton = [&](const char* name, Vec2 pos, const char* text) -> Button& {
        SceneObject& b = ui.Box(&dialog, name, pos, {200, 80});
        // A null `text` creates no label child, which gives the icon button its empty label in the
        // list.
        if (text) b.CreateChild("Title").AddComponent<TextLabel>().SetText(text);
        return b.AddComponent<Button>();
    };
    addButton("BtnYes", {-150, 0}, "はい");
    addButton("BtnNo", {150, 0}, "いいえ");
    addButton("BtnIcon", {0, 150}, nullptr);
    addButton("BtnLocked", {0, -150}, "ロック").SetInteractable(false);
    SceneObject& gone = ui.Box(nullptr, "Faded", {0, 500}, {100, 100});
    gone.AddComponent<Button>();
    gone.AddComponent<CanvasGroup>().SetAlpha(0);
    // Cover spans x from 0 to 300, so BtnNo's centre at (150, 0) is under it, while BtnYes, from
    // -250 to -50, stays clear.
    ui.Box(nullptr, "Cover", {150, 0}, {300, 300});  // over BtnNo

    auto list = PointerDispatcher::InteractableButtons(ui.w);
    // Five buttons exist. The locked one and the one under a fully faded group are left out, but
    // the covered one stays in, marked as not reachable. The assert also guards the indexing
    // below.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, "Dialog(Clone)/BtnYes");
    EXPECT_EQ(list[0].label, "はい");
    EXPECT_TRUE(list[0].reachable);
    EXPECT_EQ(list[1].label, "いいえ");
    EXPECT_FALSE(list[1].reachable) << "covered by another panel";
    EXPECT_EQ(list[2].label, "");

    int yes = 0;
    rx::Subscription sub = list[0].button->OnClick().Subscribe([&] { ++yes; });
    // `center` is in the same coordinates that FeedTap takes, so a listed button can be pressed
    // straight from its entry.
    ui.Tap(list[0].center);
    EXPECT_EQ(yes, 1);
}

}  // namespace
