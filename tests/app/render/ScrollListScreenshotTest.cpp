// A small scroll list drawn by the software renderer against reference pictures, judged as
// expect-screenshot judges a frame: cells cut at the viewport's edges, the header and footer
// around it untouched, and the list where a flick left it.
//
// NOVEL_WRITE_REFERENCES=1 writes the frames as the new references instead (look at them
// before committing); a frame that does not match is written beside the test binary.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/headless/ScreenshotComparison.h"
#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kReferences = fs::path(NOVEL_SOURCE_DIR) / "tests/app/render/reference";

struct Fixture {
    VirtualHost host;
    World& w = host.GetWorld();
    ScrollRect* scroll = nullptr;
    app::SurfaceRenderer renderer;

    Fixture() {
        Camera& camera = w.CreateObject("Main Camera").AddComponent<Camera>();
        camera.SetReferenceSize({720, 1280});
        camera.SetBackgroundColor(Color::White());
        Panel(w.CreateObject("Header"), {0, 520}, {720, 160}, {0.85f, 0.4f, 0.55f, 1});
        SceneObject& list = w.CreateObject("List");
        SceneObject& viewport = list.CreateChild("Viewport");
        Panel(viewport, {0, 0}, {600, 560}, {0.9f, 0.9f, 0.9f, 1});
        viewport.AddComponent<RectMask>();
        SceneObject& content = viewport.CreateChild("Content");
        content.SetSize({600, 12 * 120});
        for (int i = 0; i < 12; ++i) {
            SceneObject& cell = content.CreateChild("Cell" + std::to_string(i));
            float shade = i % 2 ? 0.75f : 1.0f;
            Panel(cell, {0, 720 - 60 - 120.0f * i}, {560, 110}, {shade, shade, 1.0f, 1});
            SceneObject& title = cell.CreateChild("Title");
            title.SetSize({500, 60});
            TextLabel& label = title.AddComponent<TextLabel>();
            label.SetText("項目 " + std::to_string(i + 1) + " の思い出");
            label.SetFontSize(36);
            label.SetColor(Color::Black());
            label.SetAlignment(TextAlignment::MiddleLeft);
        }
        scroll = &list.AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetViewport(viewport);
        // Wider than the viewport and right behind it: the mask cuts the cells, not this.
        Panel(w.CreateObject("Footer"), {0, -480}, {720, 200}, {0.3f, 0.3f, 0.35f, 1});
        host.Step();
    }
    static void Panel(SceneObject& o, Vec2 at, Vec2 size, Color c) {
        o.SetLocalPosition(at);
        o.SetSize(size);
        o.AddComponent<Image>().SetColor(c);
    }
    void ExpectLooksLike(const std::string& name) {
        SDL_Surface* frame = renderer.Render(w, 360, 640);
        ASSERT_NE(frame, nullptr);
        const fs::path reference = kReferences / name;
        if (std::getenv("NOVEL_WRITE_REFERENCES")) {
            fs::create_directories(kReferences);
            ASSERT_TRUE(app::SurfaceRenderer::WritePng(frame, reference));
            return;
        }
        std::string error;
        auto want = ImageDecoder::DecodeFile(name, reference, error);
        ASSERT_NE(want, nullptr) << error;
        app::ScreenshotComparison::Result r = app::ScreenshotComparison::Compare(frame, *want);
        if (r.Holds(app::ScreenshotComparison::kDefaultMaxMean)) return;
        app::SurfaceRenderer::WritePng(frame, name);
        ADD_FAILURE() << name << ": " << r.Describe(app::ScreenshotComparison::kDefaultMaxMean)
                      << "; this frame is in " << fs::absolute(name);
    }
};

TEST(ScrollListScreenshot, TheViewportCutsTheCellsAtTheTopAndAfterAFlick) {
    Fixture f;
    f.ExpectLooksLike("scroll_list_top.png");

    // A flick upward from the lower cells; the glide ends with a cell cut at each edge.
    Input& input = f.w.GetInput();
    input.Feed(true, {0, -200});
    f.host.Step();
    for (int i = 1; i <= 5; ++i) {
        input.Feed(true, {0, -200 + 20.0f * i});
        f.host.Step();
    }
    input.Feed(false, {0, -100});
    f.host.Step(240);
    ASSERT_EQ(f.scroll->Velocity(), 0.0f);
    f.ExpectLooksLike("scroll_list_flicked.png");
}

}  // namespace
