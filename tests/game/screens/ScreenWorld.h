#pragma once
// A headless World for the game's screens with the shipped templates: the engine's, the
// scenario engine's and the game's component types, a ScenarioUi root, GameManager, an
// AdManager on the scripted ad client (a reward unless told otherwise), and a scenario engine
// to boot with the parameters a test needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "game/core/AdManager.h"
#include "game/core/GameManager.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/services/ScriptedAdClient.h"
#include "platform/services/ScriptedAdOutcomes.h"
#include "platform/services/ScriptedAnalytics.h"
#include "platform/services/Services.h"
#include "scenario/ScenarioSheetBuilder.h"

namespace test {

class ScreenWorld : public ::testing::Test {
protected:
    ScreenWorld() {
        engine::World& world = host.GetWorld();
        ui = &world.CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
        gm = &world.CreateObject("GameManager").AddComponent<Others::GameManager>();
        auto& ads = world.CreateObject("AdManager").AddComponent<Scripts::AdManager>();
        ads.SetClient(std::make_unique<services::ScriptedAdClient>());
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    }

    void Boot(std::initializer_list<scenario::ParamDeclaration> params) {
        engine->Boot({test::StorySheet({{"*Start"}})}, test::Params(params),
                     scenario::SettingSheets());
        ASSERT_TRUE(engine->BootErrors().empty()) << engine->BootErrors().front();
    }
    // A copy of the shipped template under the UI root; null (and a failure naming why)
    // when it does not load.
    engine::SceneObject* Place(const std::string& path) {
        auto made = resources.Load(path);
        if (!made) {
            for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
            return nullptr;
        }
        return &made->Instantiate(host.GetWorld(), &ui->Owner());
    }
    scenario::ScenarioParams& Params() { return engine->Params(); }

    Dialog* OpenDialog() const {
        for (const auto& child : ui->Transform().Children())
            if (auto* d = child->GetComponent<Dialog>(); d && !child->IsDestroying()) return d;
        return nullptr;
    }
    size_t OpenDialogs() const {
        size_t n = 0;
        for (const auto& child : ui->Transform().Children())
            if (child->GetComponent<Dialog>() && !child->IsDestroying()) ++n;
        return n;
    }
    // The first dialog of a run waits for its template, which a loader thread reads.
    Dialog* AwaitDialog() {
        test::StepUntil(host, [this] { return OpenDialog() != nullptr; });
        host.Step(2);
        return OpenDialog();
    }

    struct Types : GameTypes {
        Types() { scenario::RegisterScenarioComponents(registry); }
    };

    engine::VirtualHost host{engine::DateTime::FromParts(2026, 12, 23, 12, 0, 0)};
    engine::LogCapture log;
    Types types;
    engine::Resources resources{std::filesystem::path(NOVEL_SOURCE_DIR) / "data/templates",
                                host.GetWorld(), types.registry};
    services::ScriptedAnalytics events;
    services::ScriptedAdOutcomes outcomes;
    engine::Installed<services::Analytics> eventsInstalled{host.GetWorld(), events};
    engine::Installed<services::ScriptedAdOutcomes> outcomesInstalled{host.GetWorld(), outcomes};
    scenario::ScenarioUi* ui = nullptr;
    Others::GameManager* gm = nullptr;
    scenario::ScenarioEngine* engine = nullptr;
};

}  // namespace test
