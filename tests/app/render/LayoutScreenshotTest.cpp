// The layout groups as the player sees them: a list of three tabs, the middle one folded,
// and a grid filled from its upper right corner, drawn by the real renderer and judged
// against a reference picture with the driver's screenshot tolerance.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/headless/ScreenshotComparison.h"
#include "app/render/PixelOf.h"
#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/VerticalLayoutGroup.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

const std::filesystem::path kReferences =
    std::filesystem::path(NOVEL_SOURCE_DIR) / "tests/app/render/reference";

SceneObject& Panel(SceneObject& parent, const std::string& name, Vec2 size, Color color) {
    SceneObject& o = parent.CreateChild(name);
    o.SetSize(size);
    o.AddComponent<Image>().SetColor(color);
    return o;
}

void FitHeight(SceneObject& o, Vec2 pivot) {
    auto& fit = o.AddComponent<ContentSizeFitter>();
    fit.SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    fit.SetPivot(pivot);
}

using test::PixelOf;
using test::Rgb;

TEST(LayoutScreenshot, FoldedTabAndGridFromTheUpperRight) {
    VirtualHost host;
    World& world = host.GetWorld();
    SceneObject& cam = world.CreateObject("Main Camera");
    auto& camera = cam.AddComponent<Camera>();
    camera.SetReferenceSize({360, 640});
    camera.SetBackgroundColor(Color::White());
    SceneObject& screen = world.CreateObject("Screen");

    // The list's top edge at y = 300; tabs 240 wide, 40 high headers, 100 high bodies.
    SceneObject& list = screen.CreateChild("List");
    list.SetLocalPosition({0, 300});
    list.SetSize({240, 0});
    auto& stack = list.AddComponent<VerticalLayoutGroup>();
    stack.SetSpacing(10);
    stack.SetPadding({.left = 10, .right = 10, .top = 10, .bottom = 10});
    FitHeight(list, {0.5f, 1.0f});
    list.AddComponent<Image>().SetColor({0.85f, 0.85f, 0.85f, 1});
    const Color headers[] = {{0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.6f, 0.1f, 1}, {0.1f, 0.2f, 0.8f, 1}};
    for (int i = 0; i < 3; ++i) {
        SceneObject& tab = list.CreateChild("Tab" + std::to_string(i));
        tab.SetSize({220, 0});
        Panel(tab, "Header", {220, 40}, headers[i]);
        Panel(tab, "Body", {200, i == 1 ? 0.0f : 100.0f}, {1, 0.8f, 0.3f, 1});
        tab.AddComponent<VerticalLayoutGroup>().SetChildAlignment(TextAlignment::UpperCenter);
        FitHeight(tab, {0.5f, 0.5f});
    }

    // Seven 50 × 50 cells, three to a row, from the upper right; the grid's top at y = -80.
    SceneObject& sheet = screen.CreateChild("Sheet");
    sheet.SetLocalPosition({0, -80});
    sheet.SetSize({170, 0});
    auto& grid = sheet.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({50, 50});
    grid.SetSpacing({10, 10});
    grid.SetColumns(3);
    grid.SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    FitHeight(sheet, {0.5f, 1.0f});
    for (int i = 0; i < 7; ++i)
        Panel(sheet, "Cell" + std::to_string(i), {1, 1},
              {0.1f * static_cast<float>(i), 0.3f, 1.0f - 0.1f * static_cast<float>(i), 1});

    host.Step();
    app::SurfaceRenderer renderer;
    SDL_Surface* frame = renderer.Render(world, 360, 640);
    ASSERT_NE(frame, nullptr);

    // Where the layout puts things, read off the picture (one pixel per unit, y down from
    // 320): the list runs from y = 300 down to 300 - (10 + 140 + 10 + 40 + 10 + 140 + 10)
    // = -60; the folded tab is its header alone; the first cell is at the upper right.
    auto expectAt = [&](float x, float y, Rgb want, const char* what) {
        Rgb seen = PixelOf(frame, static_cast<int>(180 + x), static_cast<int>(320 - y));
        EXPECT_NEAR(seen.r, want.r, 2) << what;
        EXPECT_NEAR(seen.g, want.g, 2) << what;
        EXPECT_NEAR(seen.b, want.b, 2) << what;
    };
    expectAt(0, 270, {204, 25, 25}, "the first tab's header");
    expectAt(0, 200, {255, 204, 76}, "its body");
    expectAt(0, 120, {25, 153, 25}, "the folded tab's header");
    expectAt(0, 70, {25, 51, 204}, "the last tab, right below it");
    expectAt(0, -55, {216, 216, 216}, "the list's bottom padding");
    expectAt(0, -70, {255, 255, 255}, "below the list, above the grid");
    expectAt(60, -85, {0, 76, 255}, "the first cell, upper right");
    expectAt(-60, -205, {255, 255, 255}, "the third row holds one cell");
    expectAt(60, -205, {153, 76, 102}, "the seventh cell");

    const std::filesystem::path name = "layout_tabs_grid.png";
    std::string error;
    auto reference = ImageDecoder::DecodeFile(name.string(), kReferences / name, error);
    if (!reference || !app::ScreenshotComparison::Compare(frame, *reference)
                           .Holds(app::ScreenshotComparison::kDefaultMaxMean)) {
        ASSERT_TRUE(app::SurfaceRenderer::WritePng(frame, "layout_tabs_grid.actual.png"));
        FAIL() << (reference ? app::ScreenshotComparison::Compare(frame, *reference)
                                   .Describe(app::ScreenshotComparison::kDefaultMaxMean)
                             : error)
               << "; the frame is in "
               << std::filesystem::absolute("layout_tabs_grid.actual.png").string();
    }
}

}  // namespace
