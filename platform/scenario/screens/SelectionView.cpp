/*
 * Keeps a stack of buttons in step with the engine's selection. Subscriptions made when an engine
 * is bound show or remove the buttons as its events arrive, and each LateUpdate compares them with
 * the engine's state to catch what no event told. A press goes through Choose to the engine's
 * selections. Show and Remove replace the set as a whole, so the buttons, the choices they were
 * built from and the generation change together.
 */
#include "platform/scenario/screens/SelectionView.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/World.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace scenario {

namespace {

constexpr engine::Vec2 kPlainSize{600.0f, 96.0f};
constexpr engine::Color kPlainFace{0.72f, 0.27f, 0.42f, 1.0f};  // the rose of the buttons

// A selection can stay set after the scenario has ended, so the engine must be playing as well.
bool SelectionShows(ScenarioEngine& e) {
    return e.IsPlaying() && e.Selections().IsShowing();
}

}  // namespace

void SelectionView::RegisterType(engine::ComponentRegistry& registry) {
    if (registry.Find("SelectionView")) return;
    registry.Register<SelectionView>("SelectionView")
        .Field("engine", &SelectionView::engine)
        .Field("_list", &SelectionView::_list)
        .Resource("_buttonTemplate", &SelectionView::_buttonTemplate)
        .Field("_spacing", &SelectionView::_spacing);
}

ScenarioEngine* SelectionView::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<ScenarioEngine>(true);
    return engine.Get();
}

std::vector<engine::Button*> SelectionView::Buttons() const {
    std::vector<engine::Button*> out;
    // Objects that are gone or have no Button are skipped, so a position in the result can then
    // differ from the choice's index.
    for (const auto& handle : buttons_)
        if (engine::SceneObject* object = handle.Get())
            if (auto* button = object->GetComponent<engine::Button>()) out.push_back(button);
    return out;
}

bool SelectionView::Choose(size_t index) {
    // The bound engine, not Engine(): the buttons on show were built from its choices.
    ScenarioEngine* e = bound_.Get();
    const bool chosen = e && e->Selections().Choose(index);
    // Refused while the set still shows (an index past the end): the buttons stay.
    if (chosen || !e || !SelectionShows(*e)) Remove();
    return chosen;
}

void SelectionView::LateUpdate() {
    // Bind goes first so that Sync works on the engine found in this frame. After a change of
    // engine, Bind has removed the old buttons and Sync builds those of a selection that was
    // already showing before the subscription.
    Bind();
    Sync();
}

void SelectionView::Bind() {
    ScenarioEngine* e = Engine();
    // True as well when both are null. That happens when the bound engine is destroyed and no
    // other is found; Sync then removes the leftover buttons.
    if (e == bound_.Get()) return;
    boundSubscriptions_.Clear();
    Remove();
    bound_ = e;
    if (!e) return;
    // The callbacks hold a handle instead of this, so one that runs after the view is gone finds
    // null and does nothing.
    const engine::Handle<SelectionView> self(this);
    e->Selections()
        .OnShown()
        .Subscribe([self](const std::vector<SelectionChoice>& choices) {
            if (SelectionView* view = self.Get()) view->Show(choices);
        })
        .AddTo(boundSubscriptions_);
    // Of the ways a selection ends only a choice has an event of the selection's own; a jump
    // (a load resumes through one) and a clear reset it silently, and the end of the
    // scenario leaves it set with nobody to answer it. Close() is left to Sync.
    auto removeUnlessShowing = [self](auto) {
        SelectionView* view = self.Get();
        ScenarioEngine* bound = view ? view->bound_.Get() : nullptr;
        // The state is read when the event arrives: if a selection is showing by then, its buttons
        // stay.
        if (view && (!bound || !SelectionShows(*bound))) view->Remove();
    };
    e->Selections().OnChosen().Subscribe(removeUnlessShowing).AddTo(boundSubscriptions_);
    e->OnJump().Subscribe(removeUnlessShowing).AddTo(boundSubscriptions_);
    e->OnClear().Subscribe(removeUnlessShowing).AddTo(boundSubscriptions_);
    e->OnScenarioEnd().Subscribe(removeUnlessShowing).AddTo(boundSubscriptions_);
}

void SelectionView::Sync() {
    ScenarioEngine* e = bound_.Get();
    if (!e || !SelectionShows(*e)) {
        if (!buttons_.empty()) Remove();
        return;
    }
    // Close() says nothing, and choices shown while this view was inactive were not seen.
    if (buttons_.empty() || shown_ != e->Selections().Choices()) Show(e->Selections().Choices());
}

void SelectionView::Show(const std::vector<SelectionChoice>& choices) {
    // Clears shown_, so `choices` must not refer to it.
    Remove();
    if (choices.empty()) return;
    shown_ = choices;
    engine::SceneObject& list = _list ? *_list.Get() : Owner();
    for (size_t i = 0; i < choices.size(); ++i)
        buttons_.emplace_back(BuildButton(list, i, choices[i].text));

    // Three buttons 96 high with a spacing of 24 give 2 * 24 + 288 = 336, so top starts at 168 and
    // the positions are 120, 0 and -120. Sizes are read only after all buttons are built, since a
    // long text makes its button higher. The early return for empty choices keeps size() - 1 from
    // wrapping round.
    float height = _spacing * static_cast<float>(choices.size() - 1);
    for (const auto& handle : buttons_) height += handle->Size().y;
    float top = height / 2;
    for (const auto& handle : buttons_) {
        const float h = handle->Size().y;
        handle->SetLocalPosition({0.0f, top - h / 2});
        top -= h + _spacing;
    }
}

void SelectionView::Remove() {
    // A destroyed button can still be pressed until the end of the frame; the new number makes its
    // callback ignore that press.
    ++generation_;
    for (const auto& handle : buttons_)
        if (engine::SceneObject* object = handle.Get()) GetWorld().Destroy(*object);
    buttons_.clear();
    shown_.clear();
}

engine::SceneObject& SelectionView::BuildButton(engine::SceneObject& list, size_t index,
                                                const std::string& text) {
    engine::SceneObject* copy = nullptr;
    engine::Resources* resources = engine::Resources::Current();
    // Once a loaded template turns out to have no Button, later calls skip it, which keeps the
    // error to one line per view. A template that does not load leaves the flag alone and is asked
    // for again with the next button.
    if (!_buttonTemplate.empty() && resources && !templateRefused_) {
        // A template that does not load was reported by Resources, once for the run.
        if (auto loaded = resources->Load(_buttonTemplate)) {
            if (loaded->RootHas<engine::Button>()) {
                copy = &loaded->Instantiate(GetWorld(), &list);
            } else {
                templateRefused_ = true;
                engine::Log::Error("SelectionView: the template '" + _buttonTemplate +
                                   "' has no Button at its root; choices use plain buttons");
            }
        }
    }
    engine::SceneObject& button = copy ? *copy : BuildPlainButton(list);
    button.SetName("Choice" + std::to_string(index));
    if (auto* label = button.GetComponentInChildren<engine::TextLabel>(true)) {
        label->SetText(text);
        GrowToFit(button, *label);
    }

    const engine::Handle<SelectionView> self(this);
    // Both paths give a Button at the root: RootHas checked the template, and BuildPlainButton
    // adds one.
    button.GetComponent<engine::Button>()
        ->OnClick()
        .Subscribe([self, index, generation = generation_](rx::Unit) {
            if (SelectionView* view = self.Get(); view && view->generation_ == generation)
                view->Choose(index);
        })
        .AddTo(*button.GetComponent<engine::Button>());
    return button;
}

void SelectionView::GrowToFit(engine::SceneObject& button, engine::TextLabel& label) {
    engine::SceneObject& box = label.Owner();
    const engine::Vec2 size = box.Size();
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    const size_t lines = measure.Measure(label.Text(), label.FontSize(), {size.x, 0}).lines.size();
    // The margin the button leaves around one line is kept around all of them.
    const float grow =
        measure.HeightFor(lines, label.FontSize()) - measure.HeightFor(1, label.FontSize());
    if (lines < 2 || grow <= 0.0f) return;
    box.SetSize({size.x, size.y + grow});
    // The label may sit on the button's own object, which must grow once, not twice.
    if (&box != &button) button.SetSize({button.Size().x, button.Size().y + grow});
}

engine::SceneObject& SelectionView::BuildPlainButton(engine::SceneObject& list) {
    engine::SceneObject& button = list.CreateChild("Choice");
    button.SetSize(kPlainSize);
    button.AddComponent<engine::Image>().SetColor(kPlainFace);
    button.AddComponent<engine::Button>();
    engine::SceneObject& text = button.CreateChild("Text");
    // 600 - 40 leaves the text 560 wide, a margin of 20 on each side when centred, and that is the
    // width at which a long choice wraps.
    text.SetSize({kPlainSize.x - 40.0f, kPlainSize.y});
    auto& label = text.AddComponent<engine::TextLabel>();
    label.SetFontSize(30);
    label.SetAlignment(engine::TextAlignment::MiddleCenter);
    label.SetRaycastTarget(false);
    return button;
}

}  // namespace scenario
