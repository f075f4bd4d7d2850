/*
 * Checks that a scene template written as JSON can fill the fields of the command registry and the
 * push listener. The component types are registered first, because parsing the template looks them
 * up by name; the template is then instantiated into a world, and the live components are found by
 * type and compared with the JSON.
 */
#include "game/commands/CommandComponents.h"

#include <gtest/gtest.h>

#include <string>

#include "game/commands/CustomCommandManager.h"
#include "game/core/FirebaseManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace {

// The main scene's wiring: the registry's references are paths inside the scene.
constexpr const char* kGame = R"({
    "name": "Game",
    "components": [{"type": "FirebaseManager", "fields": {"_tokenEventName": "push_token"}}],
    "children": [
        {"name": "Header"}, {"name": "Selection"}, {"name": "Loading"},
        {"name": "ResultLoading"}, {"name": "Animations"}, {"name": "AnimationsBg"},
        {"name": "Ui", "components": [{"type": "ScenarioUi"}]},
        {"name": "Commands", "components": [{"type": "CustomCommandManager", "fields": {
            "_header": "Header", "_selection": "Selection", "_loading": "Loading",
            "_resultLoading": "ResultLoading", "_animationParent": "Animations",
            "_animationBgParent": "AnimationsBg", "_systemUi": "Ui"}}]}
    ]
})";

TEST(CommandComponents, ASceneSetsEveryFieldOfTheRegistryAndThePushListener) {
    engine::ComponentRegistry registry;
    engine::RegisterEngineComponents(registry);
    scenario::RegisterScenarioComponents(registry);
    Scripts::RegisterCommandComponents(registry);

    engine::VirtualHost host;
    engine::LogCapture log;
    std::string error;
    auto game = engine::Template::Parse(kGame, "Game.json", registry, error);
    ASSERT_TRUE(game) << error;
    engine::SceneObject& root = game->Instantiate(host.GetWorld());
    auto* manager = host.GetWorld().FindObjectOfType<ADV::CustomCommandManager>();
    auto* push = host.GetWorld().FindObjectOfType<Scripts::FirebaseManager>();
    // Both pointers are dereferenced below, so the test stops here if either component was not
    // created.
    ASSERT_TRUE(manager && push);

    // Pairs each handle with the name of the object it should reach, so two swapped fields would
    // fail even though both are set.
    const std::pair<const engine::Handle<engine::SceneObject>*, const char*> references[] = {
        {&manager->_header, "Header"},
        {&manager->_selection, "Selection"},
        {&manager->_loading, "Loading"},
        {&manager->_resultLoading, "ResultLoading"},
        {&manager->_animationParent, "Animations"},
        {&manager->_animationBgParent, "AnimationsBg"},
    };
    for (const auto& [field, name] : references) {
        ASSERT_TRUE(field->Get()) << name;
        EXPECT_EQ(field->Get()->Name(), name);
        // The parent check shows that the reference leads to the child inside this instance, not
        // just to some object of the same name.
        EXPECT_EQ(field->Get()->Parent(), &root);
    }
    // This handle yields a component, not an object: the path "Ui" names the object, and the field
    // must end up with the ScenarioUi on it.
    ASSERT_TRUE(manager->_systemUi.Get());
    EXPECT_EQ(manager->_systemUi->Owner().Name(), "Ui");
    EXPECT_EQ(push->_tokenEventName, "push_token");
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
