// Scene objects built as copies of a template ("template": "Ui/Dialog"), loaded through the
// current Resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/TempFolder.h"
#include "engine/TemplateTestTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

// The root is placed and sized; its Panel's title refers to the template's own Label.
constexpr const char* kDialog = R"({
    "name": "Dialog", "position": [10, 20], "size": [300, 200],
    "components": [{"type": "Panel", "fields": {"_title": "Title", "_wait": 2.5}}],
    "children": [{"name": "Title", "components": [{"type": "Label", "fields": {"text": "ようこそ"}}]}]
})";

// Gives each test a template folder holding Ui/Dialog and a scene folder whose Main.json is
// rewritten for every load. The test types are registered before the first load, since both the
// template and the scenes name them.
class SceneTemplates : public ::testing::Test {
protected:
    SceneTemplates() {
        test::RegisterTestTypes(registry);
        std::filesystem::create_directories(folder / "scenes");
        std::filesystem::create_directories(folder / "templates/Ui");
        Write("templates/Ui/Dialog.json", kDialog);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
    }
    // objects is pasted between the brackets of the scene's list, so it may hold one node or
    // several separated by commas. The file is overwritten each time, and the Single mode load
    // replaces an earlier Main.
    Scene* LoadScene(const std::string& objects) {
        Write("scenes/Main.json", R"({"name": "Main", "objects": [)" + objects + "]}");
        return loader.Load(world, "Main");
    }

    ::test::TempFolder folder;
    ComponentRegistry registry;
    VirtualHost host;
    World& world = host.GetWorld();
    // The loader below is not handed this object. It finds the Resources that is open at the time
    // of the load, so this member must exist before a scene with a template is loaded.
    Resources resources{folder / "templates", world, registry};
    SceneLoader loader{folder / "scenes", registry};
};

TEST_F(SceneTemplates, ACopyKeepsTheTemplateUnlessTheNodeSetsAKey) {
    struct Case {
        const char* node;
        const char* name;
        Vec2 position;
        Vec2 size;
        bool active;
    };
    // A key set on the node replaces that value whole and leaves the others alone: with position
    // [0, -5] the copy moves there but keeps the template's size of 300 × 200.
    for (const Case& c : {
             Case{R"({"template": "Ui/Dialog"})", "Dialog", {10, 20}, {300, 200}, true},
             Case{R"({"template": "Ui/Dialog", "name": "Popup", "position": [0, -5]})",
                  "Popup",
                  {0, -5},
                  {300, 200},
                  true},
             Case{R"({"template": "Ui/Dialog", "size": [1, 2], "active": false})",
                  "Dialog",
                  {10, 20},
                  {1, 2},
                  false},
         }) {
        SCOPED_TRACE(c.node);
        Scene* scene = LoadScene(c.node);
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->Roots().size(), 1u);
        SceneObject* copy = scene->Roots().front().get();
        EXPECT_EQ(copy->Name(), c.name);
        EXPECT_EQ(copy->LocalPosition().x, c.position.x);
        EXPECT_EQ(copy->LocalPosition().y, c.position.y);
        EXPECT_EQ(copy->Size().x, c.size.x);
        EXPECT_EQ(copy->Size().y, c.size.y);
        EXPECT_EQ(copy->ActiveSelf(), c.active);
        auto* panel = copy->GetComponent<test::Panel>();
        ASSERT_TRUE(panel);
        // 2.5 has an exact float value, so plain equality holds.
        EXPECT_EQ(panel->wait, 2.5f);
        ASSERT_TRUE(panel->title);
        EXPECT_EQ(panel->title->Owner().Parent(), copy) << "the reference points into this copy";
        // An inactive root is not awakened, so its hook has recorded no text. The reference itself
        // is wired in either case, as checked above.
        if (c.active) {
            EXPECT_EQ(panel->titleTextAtAwake, "ようこそ") << "hooks ran after wiring";
        }
        host.Step();
    }
}

TEST_F(SceneTemplates, TheNodeAddsChildrenAndComponentsAndOthersReferToIt) {
    // Game comes first in the file and refers to Ui/Extra, a child that the node adds to a copy it
    // also renames. The path resolves only if references are wired after copies are made, named
    // and given their extra children.
    ASSERT_TRUE(LoadScene(R"(
        {"name": "Game", "components": [{"type": "Panel", "fields": {"_box": "Ui/Extra"}}]},
        {"name": "Ui", "template": "Ui/Dialog",
         "components": [{"type": "Button"}],
         "children": [{"name": "Extra", "components": [{"type": "Label"}]}]})"));
    SceneObject* ui = world.FindObject("Ui");
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->GetComponent<test::Panel>());
    // Panel comes from the template and Button from the node, so the node's component list adds to
    // the template's and does not replace it.
    EXPECT_TRUE(ui->GetComponent<test::Button>());
    // The template's own Title plus the added Extra.
    ASSERT_EQ(ui->Children().size(), 2u);
    auto* game = world.FindObject("Game")->GetComponent<test::Panel>();
    ASSERT_TRUE(game->box);
    EXPECT_EQ(game->box->Parent(), ui);
    EXPECT_EQ(ui->GetScene(), world.FindScene("Main"));
}

TEST_F(SceneTemplates, FaultsNameTheSceneFileAndTheObjectAndLoadNothing) {
    // This template is itself at fault, because it uses a template inside a template. The last
    // case below loads it.
    Write("templates/Ui/Nested.json", R"({"name": "Nested", "children": [
        {"name": "Inner", "template": "Ui/Dialog"}]})");
    struct Case {
        const char* node;
        const char* expected;
    };
    // An object without a name is reported by its index, as objects[0]; a named one by its path
    // from the root, as Canvas/Popup.
    for (const Case& c : {
             Case{R"({"template": "Ui/Missing"})",
                  "scenes/Main.json: objects[0]: template 'Ui/Missing' does not load"},
             Case{
                 R"({"name": "Canvas", "children": [{"name": "Popup", "template": "Ui/Missing"}]})",
                 "scenes/Main.json: Canvas/Popup: template 'Ui/Missing' does not load"},
             Case{R"({"name": "Popup", "template": 3})",
                  "scenes/Main.json: Popup: 'template' must be a resource path text"},
             Case{R"({"template": "Ui/Nested"})", "'template' is allowed only in scene files"},
         }) {
        SCOPED_TRACE(c.node);
        LogCapture log;
        EXPECT_EQ(LoadScene(c.node), nullptr);
        // Contains rather than a count of one, since a template that fails to load may log an
        // error of its own beside the scene's. The check for an empty list keeps back() from being
        // called on no errors.
        EXPECT_TRUE(log.Contains(c.expected)) << (log.Errors().empty() ? "" : log.Errors().back());
        EXPECT_EQ(world.FindScene("Main"), nullptr);
    }
}

// A plain test without the fixture, because the fixture opens a Resources and this case needs none
// to be open.
TEST(SceneTemplatesWithoutResources, ATemplateNodeNeedsAnOpenResources) {
    VirtualHost host;
    ComponentRegistry registry;
    LogCapture log;
    // LoadText takes the JSON directly, and its file name argument serves as the prefix of the
    // error. The empty registry does not matter here: the load stops at the template, before a
    // component type is looked up.
    EXPECT_EQ(SceneLoader::LoadText(host.GetWorld(),
                                    R"({"name": "Main", "objects": [{"template": "Ui/Dialog"}]})",
                                    "Main.json", LoadSceneMode::Single, registry),
              nullptr);
    EXPECT_TRUE(
        log.Contains("Main.json: objects[0]: template 'Ui/Dialog' cannot load: no "
                     "Resources is open"));
}

}  // namespace
