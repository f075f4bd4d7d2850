#pragma once
// A scenario engine in a headless World, booted from sheets written inline.
//
//   struct MyTest : test::EngineFixture {};
//   Boot({{"*Start"}, test::Line("こんにちは")}, test::Params({{"Money", 0}}));
//   engine->StartGame("Start");
//   Tap();   // a tap, two frames
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace test {

struct EngineFixture : ::testing::Test {
    engine::VirtualHost host;
    engine::LogCapture log;
    scenario::ScenarioEngine* engine = nullptr;

    void Boot(const std::vector<StoryRow>& rows,
              scenario::ScenarioParams params = scenario::ScenarioParams(),
              scenario::SettingSheets settings = scenario::SettingSheets()) {
        engine = &host.GetWorld()
                      .CreateObject("ScenarioEngine")
                      .AddComponent<scenario::ScenarioEngine>();
        engine->Page().SetTextSpeed(0.0f);
        engine->Boot({StorySheet(rows)}, std::move(params), std::move(settings));
        for (const std::string& e : engine->BootErrors()) ADD_FAILURE() << e;
    }
    // The frame of the tap and the one that sees the pointer go up again.
    void Tap() {
        host.GetWorld().GetInput().FeedTap({0, 0});
        host.Step(2);
    }
    int Int(std::string_view name) { return engine->Params().GetInt(name).value_or(-999); }
};

}  // namespace test
