#include "platform/scenario/lint/LintOverflowChecks.h"

#include <cmath>

#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandCharacter.h"
#include "platform/scenario/commands/CommandSelection.h"
#include "platform/scenario/commands/CommandText.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/SelectionView.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace scenario {

namespace {

std::string PixelText(float value) {
    return std::to_string(static_cast<int>(std::ceil(value))) + " px";
}

void CheckNames(const ScenarioScript& script, const SettingSheets& settings,
                const engine::TextLabel& label, std::vector<std::string>& problems) {
    const engine::Vec2 box = label.Owner().Size();
    if (label.FontSize() <= 0 || box.x <= 0 || box.y <= 0) return;
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    for (const auto& command : script.Commands()) {
        const CommandRow& row = command->Row();
        const bool speaks = dynamic_cast<const CommandText*>(command.get()) ||
                            dynamic_cast<const CommandCharacter*>(command.get());
        if (!speaks || row.Text().empty() || row.Arg(1).empty()) continue;
        const std::string_view name = settings.DisplayName(row.Arg(1));
        if (name.empty()) continue;
        const engine::TextMeasure::Layout layout = measure.Measure(name, label.FontSize(), box);
        if (layout.lines.size() <= layout.fitting) continue;
        problems.push_back(command->ToErrorString(
            "Arg1: the name '" + std::string(name) + "' does not fit the name box '" +
            label.Owner().Path() + "' (" + PixelText(box.x) + " wide at font size " +
            std::to_string(label.FontSize()) + "): it is cut when drawn"));
    }
}

// The button a choice is drawn on, as SelectionView builds it from its template.
struct ChoiceButtonShape {
    float height = 0;      // one line of text
    float labelWidth = 0;  // where the text wraps
    int fontSize = 0;
};

std::optional<ChoiceButtonShape> ShapeOf(const SelectionView& view, engine::World& world) {
    engine::Resources* resources = engine::Resources::Current();
    if (!resources || view._buttonTemplate.empty()) return std::nullopt;
    engine::Resources::TemplatePtr loaded = resources->Load(view._buttonTemplate);
    if (!loaded) return std::nullopt;
    engine::SceneObject& copy = loaded->Instantiate(world);
    std::optional<ChoiceButtonShape> shape;
    if (auto* label = copy.GetComponentInChildren<engine::TextLabel>(true))
        shape = ChoiceButtonShape{copy.Size().y, label->Owner().Size().x, label->FontSize()};
    world.DestroyImmediate(copy);
    if (shape && (shape->height <= 0 || shape->labelWidth <= 0 || shape->fontSize <= 0))
        return std::nullopt;
    return shape;
}

void CheckChoices(const ScenarioScript& script, const SelectionView& view,
                  const ChoiceButtonShape& shape, std::vector<std::string>& problems) {
    const engine::SceneObject& area = view._list ? *view._list.Get() : view.Owner();
    const float room = area.Size().y;
    if (room <= 0) return;
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    const float oneLine = measure.HeightFor(1, shape.fontSize);
    float stacked = 0;
    size_t count = 0;
    bool reported = false;
    for (const auto& command : script.Commands()) {
        const auto* choice = dynamic_cast<const CommandSelection*>(command.get());
        if (!choice) {
            stacked = 0, count = 0, reported = false;
            continue;
        }
        const size_t lines =
            measure.Measure(choice->Row().Text(), shape.fontSize, {shape.labelWidth, 0})
                .lines.size();
        const float grow = lines < 2 ? 0.0f : measure.HeightFor(lines, shape.fontSize) - oneLine;
        stacked += (count > 0 ? view._spacing : 0.0f) + shape.height + std::max(grow, 0.0f);
        ++count;
        if (!reported && stacked > room) {
            reported = true;
            problems.push_back(choice->ToErrorString(
                "Text: the choice does not fit: with it the set's buttons (" +
                std::to_string(count) + ", their texts wrapped at " + PixelText(shape.labelWidth) +
                ") stand " + PixelText(stacked) + " high, more than the " + PixelText(room) +
                " of the choice area '" + area.Path() + "'"));
        }
        if (choice->ShowsChoices()) stacked = 0, count = 0, reported = false;
    }
}

}  // namespace

void LintOverflowChecks::Check(const ScenarioScript& script, const SettingSheets& settings,
                               engine::World& world, std::vector<std::string>& problems) {
    for (const MainGameScreen* screen : world.FindObjectsOfType<MainGameScreen>(true))
        if (const engine::TextLabel* name = screen->_textName.Get())
            CheckNames(script, settings, *name, problems);
    for (const SelectionView* view : world.FindObjectsOfType<SelectionView>(true))
        if (std::optional<ChoiceButtonShape> shape = ShapeOf(*view, world))
            CheckChoices(script, *view, *shape, problems);
}

}  // namespace scenario
