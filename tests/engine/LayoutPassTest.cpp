// The frame's layout step: nested groups and fitters settle in one pass, inner first, after
// LateUpdate and before drawing, so a folding tab pushes the tabs after it and the list's
// content grows in the very frame that is drawn.
#include "platform/engine/LayoutPass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "engine/OnceInUpdate.h"

#include "platform/engine/Animator.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/HorizontalLayoutGroup.h"
#include "platform/engine/VerticalLayoutGroup.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;
using Fit = ContentSizeFitter::Fit;

ContentSizeFitter& FitHeight(SceneObject& o, Vec2 pivot = {0.5f, 0.5f}) {
    auto& fitter = o.AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(Fit::PreferredSize);
    fitter.SetPivot(pivot);
    return fitter;
}

// A list's content (top edge kept at y = 400) of three tabs 10 apart; a tab is a 60 high
// header over a 200 high body, both 300 wide.
struct Tabs {
    Tabs() {
        content.SetLocalPosition({0, 400});
        content.SetSize({300, 0});
        content.AddComponent<VerticalLayoutGroup>().SetSpacing(10);
        FitHeight(content, {0.5f, 1.0f});
        for (int i = 0; i < 3; ++i) {
            SceneObject& tab = content.CreateChild("Tab" + std::to_string(i));
            tab.SetSize({300, 0});
            tab.CreateChild("Header").SetSize({300, 60});
            bodies.push_back(&tab.CreateChild("Body"));
            bodies.back()->SetSize({300, 200});
            // Added after the children, and the content's before its tabs': the pass does
            // not depend on the order groups were made.
            tab.AddComponent<VerticalLayoutGroup>();
            FitHeight(tab);
            tabs.push_back(&tab);
        }
    }
    float Top(const SceneObject& o) const { return o.WorldRect().y + o.WorldRect().height; }
    float Bottom(const SceneObject& o) const { return o.WorldRect().y; }

    VirtualHost host;
    World& world = host.GetWorld();
    SceneObject& content = world.CreateObject("Content");
    std::vector<SceneObject*> tabs, bodies;
};

TEST(LayoutPass, NestedGroupsAndFittersSettleInOnePassInnerFirst) {
    Tabs t;
    t.world.Layout().Settle();
    EXPECT_EQ(t.tabs[0]->Size().y, 260);
    EXPECT_EQ(t.content.Size().y, 800);
    EXPECT_EQ(t.Top(t.content), 400) << "the pivot keeps the top edge";
    EXPECT_EQ(t.Top(*t.tabs[0]), 400);
    EXPECT_EQ(t.Top(*t.tabs[1]), 130);
    EXPECT_EQ(t.Bottom(*t.tabs[2]), -400);
    EXPECT_EQ(t.Top(*t.bodies[1]), 70);

    // Everything depends on the body: one more pass puts it all right, whatever the depth.
    t.bodies[0]->SetSize({300, 40});
    t.world.Layout().Settle();
    EXPECT_EQ(t.tabs[0]->Size().y, 100);
    EXPECT_EQ(t.Top(*t.tabs[1]), 290);
    EXPECT_EQ(t.Top(*t.bodies[1]), 230);
    EXPECT_EQ(t.content.Size().y, 640);
    EXPECT_EQ(t.Top(t.content), 400);

    t.tabs[1]->SetActive(false);
    t.world.Layout().Settle();
    EXPECT_EQ(t.Top(*t.tabs[2]), 290) << "an inactive tab takes no room";
    EXPECT_EQ(t.content.Size().y, 370);
}

TEST(LayoutPass, ATabFoldedByAnimationPushesTheOthersInEveryFrameDrawn) {
    Tabs t;
    auto fold = AnimatorController::FromJson(R"({"name": "Fold", "layers": [{"name": "Base",
        "states": [{"name": "Folding", "length": 0.5, "tracks": [
          {"path": "Body", "property": "height", "keys": [[0, 200], [0.5, 0]]}]}]}]})",
                                             "Animators/Fold.json");
    ASSERT_TRUE(fold);
    t.host.Step();
    int frames = 0;
    t.world.SetRenderHook([&] {
        ++frames;
        float body = t.bodies[0]->Size().y;
        EXPECT_NEAR(t.tabs[0]->Size().y, 60 + body, 1e-3);
        EXPECT_NEAR(t.Top(*t.tabs[1]), 400 - (60 + body) - 10, 1e-3);
        EXPECT_NEAR(t.content.Size().y, 60 + body + 20 + 2 * 260, 1e-3);
        EXPECT_NEAR(t.Top(t.content), 400, 1e-3);
    });
    t.tabs[0]->AddComponent<Animator>().SetController(fold);
    t.host.RunSeconds(0.6);
    EXPECT_GT(frames, 30);
    EXPECT_EQ(t.bodies[0]->Size().y, 0);
    EXPECT_EQ(t.Top(*t.tabs[1]), 330);
}

TEST(LayoutPass, WhatUpdateMakesOrChangesIsArrangedBeforeTheFrameIsDrawn) {
    VirtualHost host;
    World& world = host.GetWorld();
    test::OnceInUpdate& act = world.CreateObject("Code").AddComponent<test::OnceInUpdate>();
    SceneObject* panel = nullptr;
    act.act = [&] {
        // A panel made during Update: a row of two 100 wide buttons under a 50 high title.
        panel = &world.CreateObject("Panel");
        panel->AddComponent<VerticalLayoutGroup>().SetChildAlignment(TextAlignment::UpperCenter);
        FitHeight(*panel);
        panel->CreateChild("Title").SetSize({300, 50});
        SceneObject& row = panel->CreateChild("Row");
        row.CreateChild("No").SetSize({100, 80});
        row.CreateChild("Yes").SetSize({100, 80});
        row.AddComponent<HorizontalLayoutGroup>();
        auto& fit = row.AddComponent<ContentSizeFitter>();
        fit.SetHorizontalFit(Fit::PreferredSize);
        fit.SetVerticalFit(Fit::PreferredSize);
    };
    std::vector<float> seen;
    world.SetRenderHook([&] {
        if (!panel) return;
        seen = {panel->Size().y, panel->Find("Row")->LocalPosition().y,
                panel->Find("Row/Yes")->LocalPosition().x, panel->Find("Title")->LocalPosition().y};
    });
    host.Step();
    EXPECT_EQ(seen, (std::vector<float>{130, -25, 50, 40}));
}

TEST(LayoutPass, OffGroupsAndFittersLeaveTheirObjectsAlone) {
    Tabs t;
    t.world.Layout().Settle();
    auto* inner = t.tabs[0]->GetComponent<ContentSizeFitter>();
    inner->SetEnabled(false);
    t.bodies[0]->SetSize({300, 0});
    t.host.Step();
    EXPECT_EQ(t.tabs[0]->Size().y, 260) << "no fitter, no resizing";
    EXPECT_EQ(t.Top(*t.bodies[0]), 400 - 60) << "the tab's group still stacks";

    inner->SetEnabled(true);
    t.content.GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
    t.host.Step();
    EXPECT_EQ(t.tabs[0]->Size().y, 60);
    EXPECT_EQ(t.Top(*t.tabs[1]), 130) << "the content's group is off";
    EXPECT_EQ(t.content.Size().y, 800) << "and its fitter has nothing to fit to";

    t.world.Destroy(*t.content.GetComponent<ContentSizeFitter>());
    t.content.GetComponent<VerticalLayoutGroup>()->SetEnabled(true);
    t.host.Step();
    EXPECT_EQ(t.Top(*t.tabs[1]), 400 - 60 - 10);
    EXPECT_EQ(t.content.Size().y, 800) << "a destroyed fitter sizes nothing";
}

}  // namespace
