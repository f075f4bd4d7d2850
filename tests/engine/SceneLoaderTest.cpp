/*
 * Tests loading scene files into a World by name. The fixture writes JSON scenes into a temporary
 * folder, and a SceneLoader builds their objects, creates components through the registry and
 * wires references between them. One test follows a World through a single load, a replacing load
 * and an additive one; the other feeds in faulty files and checks that each is reported by file
 * and object while the scene already loaded stays as it was.
 */
#include "platform/engine/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/TempFolder.h"
#include "engine/TemplateTestTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

class Scenes : public ::testing::Test {
protected:
    Scenes() {
        test::RegisterTestTypes(registry);
        std::filesystem::create_directories(folder / "scenes");
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / "scenes" / name) << text;
    }
    // Counts by registered name. A derived type counts under its base as well, so a FancyPanel is
    // found as "Panel" too.
    size_t Count(const char* type, bool includeInactive = false) {
        return FindComponentsByTypeName(world, type, includeInactive, registry).size();
    }

    ::test::TempFolder folder;
    ComponentRegistry registry;
    VirtualHost host;
    World& world = host.GetWorld();
    SceneLoader loader{folder / "scenes", registry};
};

TEST_F(Scenes, SingleLoadReplacesScenesAdditiveKeepsThemAndSurvivorsStay) {
    // Manager's _title names an object that comes later in the file, so references can be wired
    // only after the objects of all roots have been built.
    Write("Title.json", R"({"name": "Title", "objects": [
        {"name": "Manager", "surviveSceneLoads": true,
         "components": [{"type": "Panel", "fields": {"_title": "Canvas/Logo"}}]},
        {"name": "Canvas", "children": [
            {"name": "Logo", "components": [{"type": "Label", "fields": {"text": "ロゴ"}}]}]}]})");
    Write("Main.json", R"({"name": "Main", "objects": [
        {"name": "Canvas", "components": [{"type": "FancyPanel"}]}]})");
    Write("Overlay.json", R"({"name": "Overlay", "objects": [
        {"name": "Toast", "active": false, "components": [{"type": "Panel"}]}]})");

    Scene* title = loader.Load(world, "Title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Name(), "Title");
    EXPECT_EQ(&world.ActiveScene(), title);
    SceneObject* manager = world.FindObject("Manager");
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetScene(), &world.SurvivorScene());
    // Handles rather than plain pointers: they read as none once their target is destroyed, so
    // they can still be tested after the next load.
    Handle<test::Panel> managerPanel(manager->GetComponent<test::Panel>());
    ASSERT_TRUE(managerPanel);
    EXPECT_EQ(managerPanel->titleTextAtAwake, "ロゴ")
        << "a reference to another root is wired before the creation hook";
    Handle<SceneObject> titleCanvas(title->Find("Canvas"));

    Scene* main = loader.Load(world, "Main");
    ASSERT_TRUE(main);
    // A frame runs so that pending destruction is finished before the handles are read.
    host.Step();
    EXPECT_FALSE(titleCanvas);
    EXPECT_EQ(world.FindScene("Title"), nullptr);
    EXPECT_TRUE(managerPanel);
    EXPECT_FALSE(managerPanel->title) << "its label went with the Title scene";
    EXPECT_EQ(Count("Panel"), 2u) << "the survivor's Panel and Main's FancyPanel";

    // Additive keeps Main loaded, yet the newcomer still becomes the active scene.
    Scene* overlay = loader.Load(world, "Overlay", LoadSceneMode::Additive);
    ASSERT_TRUE(overlay);
    host.Step();
    EXPECT_EQ(world.FindScene("Main"), main);
    EXPECT_EQ(&world.ActiveScene(), overlay);
    // Toast is inactive, so its Panel is left out of the 2 and makes the 3 only when inactive
    // objects are included.
    EXPECT_EQ(Count("Panel"), 2u);
    EXPECT_EQ(Count("Panel", /*includeInactive=*/true), 3u);
    EXPECT_EQ(Count("FancyPanel"), 1u);
    auto* toast = overlay->Find("Toast")->GetComponent<test::Panel>();
    EXPECT_FALSE(toast->awoken) << "an inactive root stays off and unawakened";

    LogCapture log;
    // A name that is not registered is logged, so a misspelling cannot pass for an empty result.
    EXPECT_EQ(Count("Pannel"), 0u);
    EXPECT_TRUE(log.Contains("no component type is registered as 'Pannel'"));
}

TEST_F(Scenes, ABadSceneLoadsNothingAndLeavesTheLoadedOnes) {
    Write("Main.json", R"({"name": "Main", "objects": [{"name": "Canvas"}]})");
    // Main is the scene that must live through the faulty loads below; the handle to its Canvas
    // shows whether it did.
    ASSERT_TRUE(loader.Load(world, "Main"));
    Handle<SceneObject> canvas(world.FindObject("Canvas"));
    struct Case {
        const char* file;
        const char* json;
        const char* expected;
    };
    // The expected text gives the place of the fault: line and column for broken JSON, the
    // object's path for a fault in an object. The Syntax text is 28 characters long, so the parser
    // fails at column 29, just past its end.
    for (const Case& c : {
             Case{"Syntax", R"({"name": "Bad", "objects": [)",
                  "scenes/Syntax.json:1:29: syntax error while parsing value"},
             Case{"Type",
                  R"({"name": "Bad", "objects": [{"name": "Canvas", "children": [
                      {"name": "Box", "components": [{"type": "Nope"}]}]}]})",
                  "scenes/Type.json: Canvas/Box: unknown component type 'Nope'"},
             Case{"Reference",
                  R"({"name": "Bad", "objects": [{"name": "A", "components": [
                      {"type": "Panel", "fields": {"_box": "Canvas/Nope"}}]}, {"name": "Canvas"}]})",
                  "scenes/Reference.json: A: field '_box' on Panel: no object at 'Canvas/Nope'"},
             Case{"Survivor",
                  R"({"name": "Bad", "objects": [{"name": "Canvas", "children": [
                      {"name": "Box", "surviveSceneLoads": true}]}]})",
                  "scenes/Survivor.json: Canvas/Box: 'surviveSceneLoads' is allowed only on a "
                  "scene's root"},
             Case{"Key", R"({"name": "Bad", "objets": []})",
                  "scenes/Key.json: unknown key 'objets'"},
             Case{"Nameless", R"({"objects": []})",
                  "scenes/Nameless.json: a scene needs a \"name\""},
         }) {
        SCOPED_TRACE(c.file);
        Write(std::string(c.file) + ".json", c.json);
        LogCapture log;
        // The default mode is Single, which replaces Main when it succeeds. A fault therefore has
        // to be found before Main is given up.
        EXPECT_EQ(loader.Load(world, c.file), nullptr);
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.expected), std::string::npos) << log.Errors()[0];
        // Had Main only been marked for destruction, this frame would carry it out and empty the
        // handle.
        host.Step();
        EXPECT_TRUE(canvas);
        EXPECT_EQ(world.FindScene("Bad"), nullptr);
    }
    LogCapture log;
    EXPECT_EQ(loader.Load(world, "Missing"), nullptr);
    EXPECT_TRUE(log.Contains("scenes/Missing.json: no such file"));
    // The message is a refusal, not "no such file": the name is turned down for its form before a
    // file is looked for.
    EXPECT_EQ(loader.Load(world, "../Main"), nullptr);
    EXPECT_TRUE(log.Contains("SceneLoader: refused '../Main'"));
}

}  // namespace
