// Scrolling a list of 10,000 cells built from a template (a picture, a button, a title and
// an icon each) in a masked viewport on the 720 × 1280 screen: one frame is the pointer
// dragging the list, the whole World frame and the software renderer drawing it.
// Target: at most 1 ms a frame; the same list of 12 cells (what the viewport shows) is
// the yardstick, since only the visible cells should cost anything.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/render/SurfaceRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;

constexpr float kCellHeight = 110.0f;
constexpr float kViewHeight = 1000.0f;

constexpr const char* kCell = R"({
  "name": "Cell", "size": [680, 100],
  "components": [{"type": "Image", "fields": {"color": "#F4E1EA"}}, {"type": "Button"}],
  "children": [
    {"name": "Icon", "position": [-280, 0], "size": [80, 80],
     "components": [{"type": "Image", "fields": {"color": "#D9668C"}}]},
    {"name": "Title", "position": [40, 0], "size": [520, 60],
     "components": [{"type": "TextLabel", "fields": {
       "text": "思い出のアルバム", "fontSize": 30, "alignment": "MiddleLeft",
       "color": "#333333"}}]}
  ]
})";

struct ListScreen {
    ComponentRegistry registry;
    VirtualHost host;
    ScrollRect* scroll = nullptr;

    explicit ListScreen(int cells) {
        RegisterEngineComponents(registry);
        World& world = host.GetWorld();
        world.CreateObject("Main Camera").AddComponent<Camera>().SetReferenceSize({720, 1280});
        SceneObject& list = world.CreateObject("List");
        list.SetLocalPosition({0, -60});
        SceneObject& viewport = list.CreateChild("Viewport");
        viewport.SetSize({680, kViewHeight});
        viewport.AddComponent<Image>().SetColor({1, 1, 1, 1});
        viewport.AddComponent<RectMask>();
        SceneObject& content = viewport.CreateChild("Content");
        content.SetSize({680, kCellHeight * static_cast<float>(cells)});
        std::string error;
        auto cell = Template::Parse(kCell, "Cell.json", registry, error);
        if (!cell) throw std::runtime_error(error);
        const float top = content.Size().y / 2;
        for (int i = 0; i < cells; ++i) {
            SceneObject& copy = cell->Instantiate(world, &content);
            copy.SetLocalPosition({0, top - kCellHeight * (static_cast<float>(i) + 0.5f)});
        }
        scroll = &list.AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetViewport(viewport);
        host.Step();
    }
};

// The pointer holds the list halfway down and moves 9 units a frame, turning back every half
// second, so every frame shows the cells at other places and is drawn in full.
void BM_ScrollListFrame(benchmark::State& state) {
    ListScreen screen(static_cast<int>(state.range(0)));
    World& world = screen.host.GetWorld();
    app::SurfaceRenderer renderer;
    renderer.Render(world, 720, 1280);  // fonts and glyphs
    screen.scroll->SetNormalizedPosition(0.5f);
    Input& input = world.GetInput();
    Vec2 at{0, -300};
    input.Feed(true, at);
    screen.host.Step();
    float step = 9.0f;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) step = -step;
        at.y += step;
        input.Feed(true, at);
        screen.host.Step();
        benchmark::DoNotOptimize(renderer.Render(world, 720, 1280));
    }
}
BENCHMARK(BM_ScrollListFrame)->Arg(12)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The list moved to a new place every frame, as a glide moves it, swinging from end to end;
// with `runFrames` the World's frame runs too.
void Glide(benchmark::State& state, bool runFrames) {
    ListScreen screen(static_cast<int>(state.range(0)));
    World& world = screen.host.GetWorld();
    app::SurfaceRenderer renderer;
    renderer.Render(world, 720, 1280);
    int frame = 0;
    for (auto _ : state) {
        float t = static_cast<float>(frame++ % 600) / 600.0f;
        screen.scroll->SetNormalizedPosition(frame / 600 % 2 ? 1.0f - t : t);
        if (runFrames) screen.host.Step();
        benchmark::DoNotOptimize(renderer.Render(world, 720, 1280));
    }
}

// Gliding after a flick: no pointer work, the glide and the draw.
void BM_ScrollListGlideFrame(benchmark::State& state) {
    Glide(state, true);
}
BENCHMARK(BM_ScrollListGlideFrame)->Arg(12)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The renderer's share of that frame alone: the walk, the cull and the drawing.
void BM_ScrollListDraw(benchmark::State& state) {
    Glide(state, false);
}
BENCHMARK(BM_ScrollListDraw)->Arg(12)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A tap on the list: the frame whose hit test looks for the cell under the pointer.
void BM_ScrollListTapFrame(benchmark::State& state) {
    ListScreen screen(static_cast<int>(state.range(0)));
    screen.scroll->SetNormalizedPosition(0.5f);
    World& world = screen.host.GetWorld();
    for (auto _ : state) {
        world.GetInput().Feed(true, {0, -100});
        screen.host.Step();
        world.GetInput().Feed(false, {0, -100});
        screen.host.Step();
    }
}
BENCHMARK(BM_ScrollListTapFrame)->Arg(12)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
