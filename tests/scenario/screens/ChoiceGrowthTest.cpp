// A choice text too long for its button wraps inside it and the button grows; the choices
// below it move down instead of being covered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/SelectionView.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;

namespace {

// Plays a scene of three choices, the middle one too long for one line, and checks the buttons
// SelectionView makes for them. The height expected of the long button is derived from
// TextMeasure, the same measure that counts its lines. Order matters: the component types are
// registered before Resources takes the registry, the sheet is booted before the game starts, and
// the world is stepped before the buttons are read.
const std::filesystem::path kTemplates =
    std::filesystem::path(NOVEL_SOURCE_DIR) / "data" / "templates";

// 44 code points: three lines in the 560-wide label at 30 (18 to a line, fixed advances).
const std::string kLong =
    "駅前のカフェに寄って、新しく出た桜のケーキを二人で半分ずつ食べてから、川沿いを歩いて帰る";

TEST(ChoiceGrowth, ALongChoiceWrapsInsideItsButtonAndPushesTheNextDown) {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    RegisterScenarioComponents(registry);
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    engine::LogCapture log;
    engine::Resources resources{kTemplates, world, registry};
    auto& e = world.CreateObject("ScenarioEngine").AddComponent<ScenarioEngine>();
    e.Page().SetTextSpeed(0.0f);
    // The three Selection rows differ in their eighth cell alone, the choice's text, so a
    // difference in size between the buttons comes from the text.
    e.Boot({test::StorySheet({{"*Start"},
                              {"Selection", "*A", "", "", "", "", "", "短い"},
                              {"Selection", "*A", "", "", "", "", "", kLong},
                              {"Selection", "*A", "", "", "", "", "", "もう一つ"},
                              {"*A"}})},
           ScenarioParams(), SettingSheets());
    auto& view = world.CreateObject("Choices").AddComponent<SelectionView>();
    ASSERT_TRUE(e.StartGame("Start"));
    host.Step(2);
    const std::vector<engine::Button*> buttons = view.Buttons();
    ASSERT_EQ(buttons.size(), 3u);

    auto label = [](engine::Button* b) {
        return b->Owner().GetComponentInChildren<engine::TextLabel>(true);
    };
    engine::TextMeasure& measure = engine::TextMeasure::Current();
    const engine::Vec2 box = label(buttons[1])->Owner().Size();
    // Measured in the box the label has after growing: 44 characters at 18 to a line need three
    // lines (18 + 18 + 8). `lines` counts the whole wrap and `fitting` what the box has room for,
    // so a label left too low fails on the second check.
    const auto layout = measure.Measure(kLong, 30, box);
    EXPECT_EQ(layout.lines.size(), 3u);
    EXPECT_EQ(layout.fitting, 3u) << "the grown label shows every line, none cut";

    const float shortHeight = buttons[0]->Owner().Size().y;
    EXPECT_EQ(shortHeight, 96.0f) << "a one-line choice keeps the template's size";
    EXPECT_EQ(buttons[2]->Owner().Size().y, 96.0f);
    EXPECT_FLOAT_EQ(buttons[1]->Owner().Size().y,
                    96.0f + measure.HeightFor(3, 30) - measure.HeightFor(1, 30));
    // Stacked with the view's spacing and no overlap: each top sits below the one above.
    for (size_t i = 1; i < buttons.size(); ++i) {
        // With y up, `y` is a rectangle's lower edge and `y + height` its upper one, so the
        // difference is the gap between two neighbours.
        const engine::Rect above = buttons[i - 1]->Owner().WorldRect();
        const engine::Rect below = buttons[i]->Owner().WorldRect();
        EXPECT_FLOAT_EQ(above.y - (below.y + below.height), view._spacing) << i;
    }
}

}  // namespace
