/*
 * Loads the scenario UI template from the source tree and instantiates it in a fresh world before
 * each test, so that a test can fetch a screen by name and type and work on it directly.
 */
#pragma once
// The shipped ScenarioUi template built in a headless World, for the tests of its screens.
//
//   struct MyTest : test::StockUiFixture {};
//   auto* game = Screen<scenario::MainGameScreen>("MainGameScreen");
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace test {

struct StockUiFixture : ::testing::Test {
    void SetUp() override {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        scenario::RegisterScenarioComponents(engine::ComponentRegistry::Global());
        resources_ = std::make_unique<engine::Resources>(
            std::filesystem::path(NOVEL_SOURCE_DIR) / "data" / "templates", host_.GetWorld());
        auto ui = resources_->Load("Scenario/ScenarioUi");
        // A fatal failure here or below ends SetUp, and googletest then skips the test body, so
        // tests can use root_ and screens_ unchecked.
        ASSERT_TRUE(ui);
        root_ = &ui->Instantiate(host_.GetWorld());
        screens_ = root_->GetComponent<scenario::ScreenManager>();
        ASSERT_NE(screens_, nullptr);
    }
    // Returns null when the object found is not a T, so callers check the result before use.
    template <class T>
    T* Screen(const char* name) const {
        return dynamic_cast<T*>(screens_->Find(name));
    }

    // Declared first and so destroyed last: resources_ was built on this host's world.
    engine::VirtualHost host_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Resources> resources_;
    engine::SceneObject* root_ = nullptr;
    scenario::ScreenManager* screens_ = nullptr;
};

}  // namespace test
