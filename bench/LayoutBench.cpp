// The layout pass over 1,000 children, re-arranging every time (the first row changes height
// each iteration, as a folding tab does): at most 200 µs.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/ContentSizeFitter.h"
#include "platform/engine/GridLayoutGroup.h"
#include "platform/engine/LayoutPass.h"
#include "platform/engine/VerticalLayoutGroup.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;

void FitHeight(SceneObject& o) {
    o.AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
}

// One list of 1,000 rows whose content grows with them.
void BM_LayoutPassFlatList(benchmark::State& state) {
    VirtualHost host;
    SceneObject& content = host.GetWorld().CreateObject("Content");
    content.SetSize({700, 0});
    for (int i = 0; i < 1000; ++i) content.CreateChild("Row").SetSize({700, 120});
    content.AddComponent<VerticalLayoutGroup>().SetSpacing(8);
    FitHeight(content);
    SceneObject& first = content.Child(0);
    float height = 120;
    for (auto _ : state) {
        height = height == 120 ? 60 : 120;
        first.SetSize({700, height});
        host.GetWorld().Layout().Settle();
    }
    benchmark::DoNotOptimize(content.Size());
}
BENCHMARK(BM_LayoutPassFlatList)->Unit(benchmark::kMicrosecond);

// 50 folding tabs of a header and a body, each body a grid of 18 cells: 1,000 children in
// 101 groups and 51 fitters, all moved by the first body's change.
void BM_LayoutPassNestedTabs(benchmark::State& state) {
    VirtualHost host;
    SceneObject& content = host.GetWorld().CreateObject("Content");
    content.SetSize({700, 0});
    content.AddComponent<VerticalLayoutGroup>().SetSpacing(8);
    FitHeight(content);
    for (int t = 0; t < 50; ++t) {
        SceneObject& tab = content.CreateChild("Tab" + std::to_string(t));
        tab.SetSize({700, 0});
        tab.AddComponent<VerticalLayoutGroup>();
        FitHeight(tab);
        tab.CreateChild("Header").SetSize({700, 80});
        SceneObject& body = tab.CreateChild("Body");
        body.SetSize({700, 0});
        auto& grid = body.AddComponent<GridLayoutGroup>();
        grid.SetCellSize({100, 100});
        grid.SetColumns(6);
        for (int c = 0; c < 18; ++c) body.CreateChild("Cell");
    }
    SceneObject& firstHeader = content.Child(0).Child(0);
    float height = 80;
    for (auto _ : state) {
        height = height == 80 ? 40 : 80;
        firstHeader.SetSize({700, height});
        host.GetWorld().Layout().Settle();
    }
    benchmark::DoNotOptimize(content.Size());
}
BENCHMARK(BM_LayoutPassNestedTabs)->Unit(benchmark::kMicrosecond);

}  // namespace
