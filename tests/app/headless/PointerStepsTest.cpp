// The drag and wheel steps on the fixture game, over a list a test step lays on its title
// screen: they go through the pointer as a player's finger and mouse would.
#include "app/headless/PointerSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/TinyGame.h"
#include "app/headless/DriverRunner.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverWords.h"
#include "engine/TempFolder.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Image.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/World.h"

namespace app {
namespace {

// `list N`: a 600 × 400 list, N cells of 100 tall, in front of everything, without a glide,
// its last cell there ("List/Content/Last");
// `offset UNITS`: how far the content's top is above the viewport's, within a unit.
DriverStepRegistry ListSteps() {
    DriverStepRegistry steps;
    steps.Add({.name = "list",
               .minWords = 1,
               .maxWords = 1,
               .usage = "list N",
               .run = [](DriverStepContext& c, const DriverStep& step) {
                   engine::World& w = c.world;
                   engine::SceneObject& list = w.CreateObject("List");
                   list.SetSize({600, 400});
                   list.AddComponent<engine::Image>();
                   list.AddComponent<engine::RectMask>();
                   engine::SceneObject& content = list.CreateChild("Content");
                   content.SetSize({600, 100 * std::stof(step.words[0])});
                   engine::SceneObject& last = content.CreateChild("Last");
                   last.SetSize({600, 100});
                   last.SetLocalPosition({0, 50 - content.Size().y / 2});
                   auto& scroll = list.AddComponent<engine::ScrollRect>();
                   scroll.SetContent(content);
                   scroll.SetInertia(false);
                   c.frames(1);
                   return DriverStepResult{};
               }});
    steps.Add({.name = "offset",
               .minWords = 1,
               .maxWords = 1,
               .usage = "offset UNITS",
               .run = [](DriverStepContext& c, const DriverStep& step) {
                   engine::SceneObject* content = c.world.FindObject("List/Content");
                   if (!content) return DriverStepResult{false, "no list"};
                   float offset = content->LocalPosition().y + content->Size().y / 2 - 200;
                   float wanted = std::stof(step.words[0]);
                   if (std::fabs(offset - wanted) <= 1.0f) return DriverStepResult{};
                   return DriverStepResult{false, "offset " + std::to_string(offset)};
               }});
    return steps;
}

class PointerStepsTest : public ::testing::Test {
protected:
    int Run(const std::string& text) {
        DriverOptions options;
        options.game.dataFolder = test::kTiny;
        options.game.saveFolder = saves_.Path();
        options.printTranscript = false;
        options.keepTranscript = true;
        runner_ = std::make_unique<DriverRunner>(options);
        std::string error;
        auto script = DriverScript::Parse(text, "t.script", &error, &steps_);
        EXPECT_TRUE(script) << error;
        return script ? runner_->Run(*script) : -1;
    }
    const std::string& Failure() const { return runner_->Failure(); }

    test::TempFolder saves_;
    DriverStepRegistry steps_ = ListSteps();
    std::unique_ptr<DriverRunner> runner_;
};

TEST_F(PointerStepsTest, DragAndWheelMoveTheListUnderThem) {
    // The fixture's camera shows 750 × 1334 units in the 720 × 1280 viewport: a pixel is
    // 750 / 720 units.
    const float unit = 750.0f / 720.0f;
    int status =
        Run("list 20\n"
            "drag List 0 -240\n"  // the finger goes up: further down the list
            "offset " +
            std::to_string(240 * unit) +
            "\n"
            "drag List 0 96 4\n"
            "offset " +
            std::to_string(144 * unit) +
            "\n"
            "wheel List -1\n"
            "offset " +
            std::to_string(144 * unit + 60) +
            "\n"
            "wheel List 100\n"
            "offset 0\n");
    EXPECT_EQ(status, 0) << Failure();
}

TEST_F(PointerStepsTest, AnObjectThatIsNotThereOrCutAwayIsAFailure) {
    EXPECT_EQ(Run("drag Nowhere 0 -100\n"), 1);
    EXPECT_NE(Failure().find("drag 'Nowhere': no active object there"), std::string::npos)
        << Failure();
    EXPECT_EQ(Run("list 20\nwheel List/Content/Last 1\n"), 1);
    EXPECT_NE(Failure().find("wheel 'List/Content/Last': the object is clipped out of sight"),
              std::string::npos)
        << Failure();
    // Scrolled to the bottom, the last cell shows.
    EXPECT_EQ(Run("list 20\nwheel List -100\nwheel List/Content/Last -1\n"), 0) << Failure();
}

}  // namespace
}  // namespace app
