// Instantiating a dialog-sized template: 20 objects, 9 components, 8 references.
// Target: at most 50 µs per instantiation. The copies are destroyed as the run goes, so
// memory stays flat however many iterations the library picks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"

namespace {

// The leaf of the reference graph: buttons and the dialog hold handles to labels, which the
// template fills in from object paths. The Divider's label sets no fields and so keeps these
// defaults.
class BenchLabel : public engine::Component {
public:
    std::string text;
    engine::Color color;
};

class BenchButton : public engine::Component {
public:
    engine::Handle<BenchLabel> label;
    bool interactable = true;
};

// Six of the template's eight references end here; the other two are the buttons' own labels. The
// handles cover both components and a plain scene object (box), so both kinds of lookup are
// measured.
class BenchDialog : public engine::Component {
public:
    engine::Handle<BenchLabel> header, title, message;
    engine::Handle<BenchButton> yes, no;
    engine::Handle<engine::SceneObject> box;
    float wait = 0;
    std::vector<std::string> choices;
};

// Reference paths start below the root, even for a nested component: BtnYes names its label
// "Box/Buttons/BtnYes/Text", not "Text". Renaming or moving an object means updating every path
// through it, and adding one changes the workload that the 50 µs target is set for.
constexpr const char* kDialog = R"({
  "name": "Dialog", "size": [750, 1334],
  "components": [{"type": "BenchDialog", "fields": {
    "_header": "Box/Header/Text", "_title": "Box/Title", "_message": "Box/Message",
    "_yes": "Box/Buttons/BtnYes", "_no": "Box/Buttons/BtnNo", "_box": "Box",
    "_wait": 0.01, "_choices": ["はい", "いいえ"]}}],
  "children": [
    {"name": "Shade", "size": [750, 1334]},
    {"name": "Box", "position": [0, 40], "size": [600, 420], "children": [
      {"name": "Frame", "children": [{"name": "CornerTL"}, {"name": "CornerTR"},
                                     {"name": "CornerBL"}, {"name": "CornerBR"}]},
      {"name": "Divider", "position": [0, 90], "components": [{"type": "BenchLabel"}]},
      {"name": "Badge", "position": [260, 190]},
      {"name": "Header", "position": [0, 180], "children": [
        {"name": "Icon", "position": [-200, 0]},
        {"name": "Text", "components": [{"type": "BenchLabel", "fields": {"text": "お知らせ"}}]}]},
      {"name": "Title", "position": [0, 120],
       "components": [{"type": "BenchLabel", "fields": {"text": "タイトル", "color": "#333333"}}]},
      {"name": "Message", "position": [0, 20],
       "components": [{"type": "BenchLabel", "fields": {"text": "本文"}}]},
      {"name": "Buttons", "position": [0, -140], "children": [
        {"name": "BtnYes", "position": [-140, 0],
         "components": [{"type": "BenchButton", "fields": {"_label": "Box/Buttons/BtnYes/Text"}}],
         "children": [{"name": "Text", "components": [{"type": "BenchLabel", "fields": {"text": "はい"}}]}]},
        {"name": "BtnNo", "position": [140, 0],
         "components": [{"type": "BenchButton", "fields": {"_label": "Box/Buttons/BtnNo/Text"}}],
         "children": [{"name": "Text", "components": [{"type": "BenchLabel", "fields": {"text": "いいえ"}}]}]}
      ]}
    ]}
  ]
})";

// Registers the three types before parsing, since the JSON refers to them by these names. Each
// caller passes a fresh registry, so each type is registered once in it. Callers test the result
// for null before using it.
std::shared_ptr<const engine::Template> LoadDialog(engine::ComponentRegistry& registry) {
    registry.Register<BenchLabel>("BenchLabel")
        .Field("text", &BenchLabel::text)
        .Field("color", &BenchLabel::color);
    // The strings are the JSON keys, underscore included, and need not match the C++ member names;
    // a key changed here must change in kDialog too.
    registry.Register<BenchButton>("BenchButton")
        .Field("_label", &BenchButton::label)
        .Field("interactable", &BenchButton::interactable);
    registry.Register<BenchDialog>("BenchDialog")
        .Field("_header", &BenchDialog::header)
        .Field("_title", &BenchDialog::title)
        .Field("_message", &BenchDialog::message)
        .Field("_yes", &BenchDialog::yes)
        .Field("_no", &BenchDialog::no)
        .Field("_box", &BenchDialog::box)
        .Field("_wait", &BenchDialog::wait)
        .Field("_choices", &BenchDialog::choices);
    std::string error;
    return engine::Template::Parse(kDialog, "Dialog.json", registry, error);
}

// Instantiation alone; every 256 copies are destroyed outside the timing.
void BM_TemplateInstantiate(benchmark::State& state) {
    // Declared first and therefore destroyed last, after the host and this function's hold on the
    // template.
    engine::ComponentRegistry registry;
    auto dialog = LoadDialog(registry);
    if (!dialog) {
        state.SkipWithError("the bench template does not load");
        return;
    }
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    std::vector<engine::SceneObject*> copies;
    // Sets the batch size, because the loop compares against capacity(). The vector is emptied as
    // soon as it is full, so push_back never reallocates inside the timed part.
    copies.reserve(256);
    for (auto _ : state) {
        copies.push_back(&dialog->Instantiate(world, &canvas));
        if (copies.size() == copies.capacity()) {
            // Pausing and resuming the timer costs time of its own, so it is done once per batch
            // rather than once per copy. With a capacity of 256, a run of 300 iterations pauses
            // once and ends with 44 copies still in the world.
            state.PauseTiming();
            for (engine::SceneObject* c : copies) world.Destroy(*c);
            // The frame that frees the destroyed copies, run while the clock is stopped so that
            // its cost stays out of the figure.
            host.Step();
            // The pointers are stale after that frame and must go before the next batch; clear()
            // keeps the capacity, so the batch size holds.
            copies.clear();
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(dialog->ObjectCount());
}
BENCHMARK(BM_TemplateInstantiate)->Unit(benchmark::kMicrosecond);

// A dialog's whole life: instantiate, destroy, and the frame that frees it.
void BM_TemplateInstantiateDestroyFrame(benchmark::State& state) {
    engine::ComponentRegistry registry;
    auto dialog = LoadDialog(registry);
    if (!dialog) {
        state.SkipWithError("the bench template does not load");
        return;
    }
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    for (auto _ : state) {
        // The copy is destroyed at once and no reference to it is kept, so the Step below can free
        // it. All three steps are timed, so this figure also includes the cost of an otherwise
        // nearly empty frame.
        world.Destroy(dialog->Instantiate(world, &canvas));
        host.Step();
    }
    // Stays 0 when the copies are really freed.
    state.counters["live_components"] = static_cast<double>(world.ComponentCount());
}
BENCHMARK(BM_TemplateInstantiateDestroyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
