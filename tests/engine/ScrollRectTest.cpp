// The scroll list and its clip through the real loop: the pointer fed to Input reaches the
// list at step 1, the glide runs on the frame clock at step 5.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

constexpr float kCell = 100.0f;
constexpr float kViewHeight = 300.0f;

// A 400 × 300 viewport centred at (0, 0) over a background, holding `cells` cells of 100
// from the top down, each a button labelled with its number.
struct List {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject* viewport = nullptr;
    SceneObject* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Button*> cells;
    std::vector<int> presses;

    explicit List(int count = 10) {
        SceneObject& background = w.CreateObject("Background");
        background.SetSize({720, 1280});
        background.AddComponent<Image>();
        SceneObject& list = w.CreateObject("List");
        viewport = &list.CreateChild("Viewport");
        viewport->SetSize({400, kViewHeight});
        viewport->AddComponent<Image>();
        viewport->AddComponent<RectMask>();
        content = &viewport->CreateChild("Content");
        Resize(count);
        for (int i = 0; i < count; ++i) {
            SceneObject& cell = content->CreateChild("Cell" + std::to_string(i));
            cell.SetSize({400, kCell});
            cell.AddComponent<Image>();
            cell.CreateChild("Label").AddComponent<TextLabel>().SetText(std::to_string(i));
            Button& button = cell.AddComponent<Button>();
            button.OnClick().Subscribe([this, i] { presses.push_back(i); }).AddTo(button);
            cells.push_back(&button);
        }
        Place();
        scroll = &list.AddComponent<ScrollRect>();
        scroll->SetContent(*content);
        scroll->SetViewport(*viewport);
        host.Step();
    }
    // Cells stacked from the content's top, as a layout group would.
    void Place() {
        float top = content->Size().y / 2;
        for (size_t i = 0; i < content->ChildCount(); ++i)
            content->Child(i).SetLocalPosition(
                {0, top - kCell / 2 - kCell * static_cast<float>(i)});
    }
    void Resize(int count) { content->SetSize({400, kCell * static_cast<float>(count)}); }
    // How far the content's top is above the viewport's top.
    float Offset() const {
        return content->LocalPosition().y + content->Size().y / 2 - kViewHeight / 2;
    }
    void Tap(Vec2 at) {
        w.GetInput().FeedTap(at);
        host.Step(2);
    }
    // Down at `from`, then one frame at each point of `path`, then up where it ended.
    void Drag(Vec2 from, const std::vector<Vec2>& path) {
        w.GetInput().Feed(true, from);
        host.Step();
        for (Vec2 p : path) {
            w.GetInput().Feed(true, p);
            host.Step();
        }
        w.GetInput().Feed(false, path.empty() ? from : path.back());
        host.Step();
    }
    // A pointer moving straight up by `step` a frame, `frames` times.
    static std::vector<Vec2> Upward(Vec2 from, float step, int frames) {
        std::vector<Vec2> path;
        for (int i = 1; i <= frames; ++i) path.push_back({from.x, from.y + step * i});
        return path;
    }
    std::string HitName(Vec2 at) {
        Graphic* g = PointerDispatcher::Raycast(w, at);
        return g ? g->Owner().Name() : "";
    }
};

TEST(RectMask, WhatLiesOutsideTheViewportIsNotHitAndMasksNest) {
    List list;
    // Cell 3 lies just below the viewport (its bottom edge at y = -150).
    EXPECT_EQ(list.HitName({0, 100}), "Cell0");
    EXPECT_EQ(list.HitName({0, -140}), "Cell2");
    EXPECT_EQ(list.HitName({0, -200}), "Background") << "cell 3 is outside the viewport";
    list.Tap({0, -200});
    EXPECT_TRUE(list.presses.empty());

    // A mask inside a cell cuts further: only the cell's left half keeps its badge hittable.
    SceneObject& cell = list.cells[1]->Owner();
    SceneObject& half = cell.CreateChild("Half");
    half.SetLocalPosition({-100, 0});
    half.SetSize({200, kCell});
    half.AddComponent<RectMask>();
    SceneObject& badge = half.CreateChild("Badge");
    badge.SetSize({400, 400});  // wider than both masks
    badge.AddComponent<Image>();
    EXPECT_EQ(list.HitName({-150, 0}), "Badge");
    EXPECT_EQ(list.HitName({150, 0}), "Cell1") << "outside the inner mask";
    EXPECT_EQ(list.HitName({-150, 100}), "Cell0") << "outside the inner mask too";

    half.GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(list.HitName({50, 0}), "Badge");
    EXPECT_EQ(list.HitName({-150, 160}), "Background") << "the outer mask still cuts";
    list.viewport->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(list.HitName({0, -240}), "Cell3") << "a disabled mask clips nothing";
}

TEST(RectMask, ListedButtonsAreTheVisibleOnesPressedWhereTheyShow) {
    List list;
    list.scroll->SetNormalizedPosition(50.0f / 700.0f);  // cell 0 half out at the top
    auto buttons = PointerDispatcher::InteractableButtons(list.w);
    std::vector<std::string> names;
    for (const auto& b : buttons) names.push_back(b.path.substr(b.path.rfind('/') + 1));
    EXPECT_EQ(names, (std::vector<std::string>{"Cell0", "Cell1", "Cell2", "Cell3"}));
    ASSERT_EQ(buttons.size(), 4u);
    // Cell 0 shows from y = 150 down to 100: its visible middle is at 125, not at its own
    // centre (175, outside the viewport).
    EXPECT_FLOAT_EQ(buttons[0].center.y, 125.0f);
    EXPECT_TRUE(buttons[0].reachable);
    list.Tap(buttons[0].center);
    EXPECT_EQ(list.presses, std::vector<int>{0});
}

TEST(ScrollRect, PositionIsSetAndReadFromTopToBottom) {
    struct Case {
        float set;
        float read;
        float offset;  // of the content's top above the viewport's top
    };
    // 10 cells of 100 in a viewport of 300: the content can move 700.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 700.0f},
        {0.5f, 0.5f, 350.0f},
        {-1.0f, 0.0f, 0.0f},
        {2.0f, 1.0f, 700.0f},
        {0.25f, 0.25f, 175.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.25f, 175.0f},  // ignored
    };
    List list;
    EXPECT_FLOAT_EQ(list.Offset(), 0.0f) << "a new list shows its top";
    {
        // Given its content by code between two frames, a list places it at once.
        SceneObject& other = list.w.CreateObject("Other");
        SceneObject& content = other.CreateChild("Content");
        content.SetSize({400, 900});
        other.SetSize({400, 300});
        other.AddComponent<ScrollRect>().SetContent(content);
        EXPECT_FLOAT_EQ(content.LocalPosition().y, 150.0f - 450.0f);
        list.w.Destroy(other);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        list.scroll->SetNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(list.scroll->NormalizedPosition(), c.read);
        EXPECT_NEAR(list.Offset(), c.offset, 1e-3);
        list.host.Step();
        EXPECT_NEAR(list.Offset(), c.offset, 1e-3) << "a frame keeps it";
    }

    // The content grows (a fitter, more rows): its top stays where it was.
    list.Resize(20);
    list.host.Step();
    EXPECT_NEAR(list.Offset(), 175.0f, 1e-3);
    EXPECT_NEAR(list.scroll->NormalizedPosition(), 175.0f / 1700.0f, 1e-5);
    // It shrinks below the offset: held at its new bottom.
    list.Resize(3);
    list.host.Step();
    EXPECT_NEAR(list.Offset(), 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(list.scroll->NormalizedPosition(), 0.0f) << "no taller than the viewport";
    list.scroll->SetNormalizedPosition(1.0f);
    EXPECT_NEAR(list.Offset(), 0.0f, 1e-3) << "a short list stays at its top";

    // Code that moves the content itself sets the position.
    list.Resize(10);
    list.host.Step();
    list.content->SetLocalPosition({0, list.content->LocalPosition().y + 70.0f});
    list.host.Step();
    EXPECT_NEAR(list.Offset(), 70.0f, 1e-3);
    EXPECT_NEAR(list.scroll->NormalizedPosition(), 0.1f, 1e-5);
}

TEST(ScrollRect, ADragMovesTheContentAndPressesNothingWhileATapStillPresses) {
    List list;
    list.Tap({0, 100});
    EXPECT_EQ(list.presses, std::vector<int>{0}) << "a tap on a cell presses it";

    // Within the threshold the press survives and the list stays.
    list.Drag({0, 100}, {{0, 104}, {0, 108}});
    EXPECT_EQ(list.presses, (std::vector<int>{0, 0}));
    EXPECT_FLOAT_EQ(list.Offset(), 0.0f);

    // Past it the content follows the pointer from where it went down, and the press is
    // cancelled though the release is back over the same cell.
    list.w.GetInput().Feed(true, {0, 100});
    list.host.Step();
    list.w.GetInput().Feed(true, {0, 140});
    list.host.Step();
    EXPECT_TRUE(list.scroll->IsDragging());
    EXPECT_FLOAT_EQ(list.Offset(), 40.0f);
    list.w.GetInput().Feed(true, {0, 220});
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 120.0f);
    list.w.GetInput().Feed(true, {0, 105});
    list.host.Step();
    list.w.GetInput().Feed(false, {0, 105});
    list.host.Step();
    EXPECT_FALSE(list.scroll->IsDragging());
    EXPECT_EQ(list.presses, (std::vector<int>{0, 0})) << "the drag pressed its cell";

    // Dragging beyond either end stops there.
    list.Drag({0, 100}, {{0, 60}, {0, -400}});
    EXPECT_FLOAT_EQ(list.Offset(), 0.0f);
    list.Drag({0, -100}, {{0, 0}, {0, 2000}});
    EXPECT_FLOAT_EQ(list.Offset(), 700.0f);
    EXPECT_FLOAT_EQ(list.scroll->NormalizedPosition(), 1.0f);
    EXPECT_EQ(list.presses.size(), 2u);

    // A press that starts outside the list does not drag it.
    list.Drag({0, 400}, {{0, 300}, {0, 200}});
    EXPECT_FLOAT_EQ(list.Offset(), 700.0f);
}

TEST(ScrollRect, AFlickGlidesOnTheFrameClockAndSlowsToAStop) {
    auto flick = [](List& list) {
        list.Drag({0, -100}, List::Upward({0, -100}, 15.0f, 6));
        std::vector<float> offsets;
        for (int i = 0; i < 240; ++i) {
            offsets.push_back(list.Offset());
            list.host.Step();
        }
        return offsets;
    };
    List list;
    std::vector<float> glide = flick(list);
    EXPECT_FLOAT_EQ(glide.front(), 90.0f) << "the drag moved it as far as the pointer";
    EXPECT_GT(glide[1], glide[0]) << "still moving after the release";
    EXPECT_GT(glide[30], glide[0] + 100.0f) << "a real glide, not a nudge";
    for (size_t i = 1; i < glide.size(); ++i) {
        EXPECT_GE(glide[i], glide[i - 1]);
        if (i >= 2) {
            EXPECT_LE(glide[i] - glide[i - 1], glide[i - 1] - glide[i - 2] + 1e-3f);
        }
    }
    EXPECT_EQ(list.scroll->Velocity(), 0.0f) << "stopped within four seconds";
    EXPECT_LT(glide.back(), 700.0f) << "a short glide, not to the end";

    List again;
    EXPECT_EQ(flick(again), glide) << "the same frames give the same glide";

    // A finger that stops before letting go leaves no glide.
    List held;
    std::vector<Vec2> path = List::Upward({0, -100}, 15.0f, 6);
    for (int i = 0; i < 40; ++i) path.push_back(path.back());
    held.Drag({0, -100}, path);
    float at = held.Offset();
    held.host.Step(30);
    EXPECT_NEAR(held.Offset(), at, 1.0f);

    // Without inertia the list stops at the release.
    List still;
    still.scroll->SetInertia(false);
    still.Drag({0, -100}, List::Upward({0, -100}, 15.0f, 6));
    at = still.Offset();
    still.host.Step(30);
    EXPECT_FLOAT_EQ(still.Offset(), at);

    // A glide into the end stops at it, and setting a position stops a glide.
    List fast;
    fast.Drag({0, -140}, List::Upward({0, -140}, 45.0f, 6));
    fast.host.Step(240);
    EXPECT_FLOAT_EQ(fast.Offset(), 700.0f);
    EXPECT_EQ(fast.scroll->Velocity(), 0.0f);
    fast.Drag({0, 140}, {{0, 100}, {0, 40}, {0, -20}});
    EXPECT_NE(fast.scroll->Velocity(), 0.0f);
    fast.scroll->SetNormalizedPosition(0.5f);
    fast.host.Step(10);
    EXPECT_NEAR(fast.Offset(), 350.0f, 1e-3);
}

TEST(ScrollRect, TheWheelScrollsTheListUnderThePointer) {
    List list;
    Input& input = list.w.GetInput();
    input.FeedWheel(-2.0f, {0, 0});  // toward the player: further down the list
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 120.0f);
    input.FeedWheel(0.5f, {0, 0});
    input.FeedWheel(0.5f, {0, 0});  // summed between two frames
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 60.0f);
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 60.0f) << "a turn counts once";

    input.FeedWheel(-1.0f, {0, 400});  // over the background, not the list
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 60.0f);
    input.FeedWheel(-100.0f, {0, 0});
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 700.0f);

    // A panel in front of the list takes the wheel, as it takes taps.
    SceneObject& cover = list.w.CreateObject("Cover");
    cover.SetSize({720, 1280});
    cover.AddComponent<Image>();
    input.FeedWheel(3.0f, {0, 0});
    list.host.Step();
    EXPECT_FLOAT_EQ(list.Offset(), 700.0f);
    EXPECT_TRUE(list.presses.empty());
}

TEST(ScrollRect, AListThatGoesAwayMidDragLeavesThePointerSound) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        List list;
        list.w.GetInput().Feed(true, {0, 0});
        list.host.Step();
        list.w.GetInput().Feed(true, {0, 50});
        list.host.Step();
        ASSERT_TRUE(list.scroll->IsDragging());
        if (destroy)
            list.w.Destroy(list.scroll->Owner());
        else
            list.scroll->SetEnabled(false);
        list.host.Step();
        list.w.GetInput().Feed(true, {0, 120});
        list.host.Step();
        list.w.GetInput().Feed(false, {0, 120});
        list.host.Step();
        if (!destroy) {
            EXPECT_FALSE(list.scroll->IsDragging());
            EXPECT_FLOAT_EQ(list.Offset(), 50.0f) << "a disabled list does not follow";
        }
        EXPECT_TRUE(list.presses.empty());
    }
}

TEST(ScrollRect, ATemplateDeclaresTheListItsViewportAndItsMask) {
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    std::string error;
    auto list = Template::Parse(R"({
      "name": "List", "size": [680, 1000],
      "components": [{"type": "ScrollRect", "fields": {
        "content": "Viewport/Content", "viewport": "Viewport", "inertia": false,
        "decelerationRate": 0.5, "scrollSensitivity": 90}}],
      "children": [
        {"name": "Viewport", "size": [680, 800],
         "components": [{"type": "Image"}, {"type": "RectMask"}],
         "children": [{"name": "Content", "size": [680, 2200]}]}]})",
                                "List.json", registry, error);
    ASSERT_NE(list, nullptr) << error;
    VirtualHost host;
    SceneObject& copy = list->Instantiate(host.GetWorld());
    auto* scroll = copy.GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    SceneObject* content = copy.Find("Viewport/Content");
    EXPECT_EQ(scroll->Content().Get(), content);
    EXPECT_EQ(scroll->Viewport().Get(), copy.Find("Viewport"));
    EXPECT_FALSE(scroll->Inertia());
    EXPECT_FLOAT_EQ(scroll->DecelerationRate(), 0.5f);
    EXPECT_FLOAT_EQ(scroll->ScrollSensitivity(), 90.0f);
    EXPECT_TRUE(RectMask::Clips(*copy.Find("Viewport")));
    // Placed before the first frame is drawn: the content's top at the viewport's (400).
    EXPECT_FLOAT_EQ(content->LocalPosition().y, 400.0f - 1100.0f);
}

}  // namespace
