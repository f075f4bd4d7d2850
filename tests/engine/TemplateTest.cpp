/*
 * Checks how JSON text becomes a Template, how copies of it are placed in a world, and how faulty
 * text is refused. The fixture registers the test components, parses a string and instantiates the
 * result into the host's world, where the tests compare objects, fields and references with the
 * text. One test drives a ComponentRegistry alone. The last one goes through Resources and real
 * files, because the path in the error line and the caching of a failed load belong to that route.
 */
#include "platform/engine/Template.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/TemplateTestTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

// The references are written as paths below the root: "_title" ends at the Label on Box/Title,
// while "_box" ends at the object itself, as the type of the Panel field decides. The two colours
// cover both notations, hex with alpha and an array without it.
constexpr const char* kDialog = R"({
  "name": "Dialog",
  "position": [10, 20], "scale": [2, 2], "size": [600, 400],
  "components": [{"type": "Panel", "fields": {
    "_title": "Box/Title", "_box": "Box", "_labels": ["Box/Title", "Footer"], "_self": "",
    "_wait": 0.5, "_count": 3, "_flag": true, "_ratio": 0.25, "_offset": [1, -2],
    "_names": ["はい", "いいえ"], "_numbers": [1, 2, 3], "_sprite": "Bg/Room"}}],
  "children": [
    {"name": "Box", "position": [0, -50], "children": [
      {"name": "Title", "components": [{"type": "Label",
        "fields": {"text": "ようこそ", "color": "#FF000080"}}]},
      {"name": "BtnYes", "active": false, "components": [{"type": "Button", "enabled": false}]}
    ]},
    {"name": "Footer", "components": [{"type": "Label", "fields": {"color": [0, 1, 0]}}]}
  ]
})";

class Templates : public ::testing::Test {
protected:
    Templates() { test::RegisterTestTypes(registry); }

    // The check here is an EXPECT because a fatal ASSERT needs a function returning void. A failed
    // parse therefore comes back as null, and each caller asserts on the result before using it.
    // The file name serves for messages: roots named Fancy and Gauge are parsed under it as well.
    std::shared_ptr<const Template> Parse(const char* json) {
        std::string error;
        auto t = Template::Parse(json, "Dialog.json", registry, error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    ComponentRegistry registry;
    VirtualHost host;
    // Bound to the host's own world, so host must stay declared above it: members are initialised
    // in order of declaration.
    World& world = host.GetWorld();
};

TEST_F(Templates, InstantiateKeepsLocalPlacementAndNamesTheCopy) {
    auto t = Parse(kDialog);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->RootHas<test::Panel>());
    EXPECT_FALSE(t->RootHas<test::Label>());

    SceneObject& canvas = world.CreateObject("Canvas");
    // The parent sits away from the origin so that a mix-up of local and world space shows. A copy
    // that kept its world place would end up at local (-90, -80) instead of (10, 20).
    canvas.SetLocalPosition({100, 100});
    SceneObject& copy = t->Instantiate(world, &canvas);
    EXPECT_EQ(copy.Name(), "Dialog(Clone)");
    EXPECT_EQ(copy.Parent(), &canvas);
    EXPECT_EQ(copy.LocalPosition(), (Vec2{10, 20}));
    EXPECT_EQ(copy.LocalScale(), (Vec2{2, 2}));
    EXPECT_EQ(copy.Size(), (Vec2{600, 400}));
    ASSERT_EQ(copy.ChildCount(), 2u);
    EXPECT_EQ(copy.Child(0).Name(), "Box");
    EXPECT_EQ(copy.Child(1).Name(), "Footer");
    EXPECT_EQ(copy.Child(0).LocalPosition(), (Vec2{0, -50}));
    EXPECT_EQ(copy.Find("Box/Title")->SiblingIndex(), 0u);

    // Two separate switches are checked: "active" belongs to the object and "enabled" to the
    // component. Find must also reach an inactive object for this to work.
    SceneObject* yes = copy.Find("Box/BtnYes");
    ASSERT_TRUE(yes);
    EXPECT_FALSE(yes->ActiveSelf());
    ASSERT_TRUE(yes->GetComponent<test::Button>());
    EXPECT_FALSE(yes->GetComponent<test::Button>()->Enabled());

    // With no parent given, the copy becomes a root object of the active scene.
    SceneObject& loose = t->Instantiate(world);
    EXPECT_EQ(loose.Parent(), nullptr);
    EXPECT_EQ(loose.GetScene(), &world.ActiveScene());
    EXPECT_EQ(loose.Name(), "Dialog(Clone)");
}

TEST_F(Templates, ReferencesPointIntoTheirOwnCopy) {
    auto t = Parse(kDialog);
    ASSERT_TRUE(t);
    SceneObject& a = t->Instantiate(world);
    SceneObject& b = t->Instantiate(world);
    for (SceneObject* copy : {&a, &b}) {
        auto* panel = copy->GetComponent<test::Panel>();
        ASSERT_TRUE(panel);
        // The expected Label is looked up inside the same copy, so a handle still pointing into
        // the template or into the other copy fails here.
        EXPECT_EQ(panel->title.Get(), copy->Find("Box/Title")->GetComponent<test::Label>());
        EXPECT_EQ(panel->box.Get(), copy->Find("Box"));
        ASSERT_EQ(panel->labels.size(), 2u);
        EXPECT_EQ(panel->labels[0].Get(), panel->title.Get());
        EXPECT_EQ(panel->labels[1].Get(), copy->Find("Footer")->GetComponent<test::Label>());
        EXPECT_EQ(panel->self.Get(), panel);
    }
    EXPECT_NE(a.GetComponent<test::Panel>()->title.Get(),
              b.GetComponent<test::Panel>()->title.Get());

    // A frame runs after the destroy, so that a removal put off until then has also happened
    // before b is looked at.
    world.Destroy(a);
    host.Step();
    auto* panel = b.GetComponent<test::Panel>();
    EXPECT_TRUE(panel->title) << "destroying one copy leaves the other's references alone";
    EXPECT_EQ(panel->title->Owner().Root().Name(), "Dialog(Clone)");
}

// Awake of the root Panel reads the text of a Label two levels below it. That works only if
// references are bound and the fields of the whole tree are set before the hook runs; otherwise
// the recorded text would be empty and the recorded wait 0.
TEST_F(Templates, CreationHookSeesEveryFieldSet) {
    auto t = Parse(kDialog);
    ASSERT_TRUE(t);
    SceneObject& copy = t->Instantiate(world);
    auto* panel = copy.GetComponent<test::Panel>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->awoken);
    EXPECT_EQ(panel->titleTextAtAwake, "ようこそ");
    EXPECT_FLOAT_EQ(panel->waitAtAwake, 0.5f);

    EXPECT_EQ(panel->count, 3);
    EXPECT_TRUE(panel->flag);
    EXPECT_DOUBLE_EQ(panel->ratio, 0.25);
    EXPECT_EQ(panel->offset, (Vec2{1, -2}));
    EXPECT_EQ(panel->names, (std::vector<std::string>{"はい", "いいえ"}));
    EXPECT_EQ(panel->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(panel->sprite, "Bg/Room");
    // The last hex pair is alpha: 0x80 is 128, so 128 / 255, about 0.5. The Footer colour gives
    // three numbers, and its alpha becomes 1.
    EXPECT_EQ(panel->title->color, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(copy.Find("Footer")->GetComponent<test::Label>()->color, (Color{0, 1, 0, 1}));

    // One frame gives exactly one Update, which also shows that Instantiate did not run one by
    // itself.
    host.Step();
    EXPECT_EQ(panel->updates, 1);
    auto* yes = copy.Find("Box/BtnYes")->GetComponent<test::Button>();
    EXPECT_FALSE(yes->IsActiveAndEnabled());
}

TEST_F(Templates, DerivedTypeTakesItsBaseFieldsAndMatchesBaseReferences) {
    // "_wait" and "_self" are registered on Panel and reach FancyPanel through its declared base,
    // while "_extra" is its own. The path "." names the root object.
    auto t = Parse(R"({"name": "Fancy", "components": [
        {"type": "FancyPanel", "fields": {"_wait": 2, "_extra": 7, "_self": "."}}]})");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->RootHas<test::Panel>());
    auto* fancy = t->Instantiate(world).GetComponent<test::FancyPanel>();
    ASSERT_TRUE(fancy);
    EXPECT_FLOAT_EQ(fancy->wait, 2.0f);
    EXPECT_EQ(fancy->extra, 7);
    EXPECT_EQ(fancy->self.Get(), fancy) << "a Handle<Panel> takes the FancyPanel";
}

TEST_F(Templates, SettersRunInRegistrationOrderNotTheFilesOrder) {
    // The file lists amount before limit. Applied in that order, 8 would be clamped to the initial
    // limit of 1; in registration order the limit is 10 by then and 8 stays.
    auto t = Parse(R"({"name": "Gauge", "components": [
        {"type": "Meter", "fields": {"amount": 8, "caption": "残り", "limit": 10}}]})");
    ASSERT_TRUE(t);
    auto* meter = t->Instantiate(world).GetComponent<test::Meter>();
    ASSERT_TRUE(meter);
    EXPECT_FLOAT_EQ(meter->Amount(), 8.0f) << "the limit is set before the amount it clamps";
    EXPECT_EQ(meter->Caption(), "残り");
}

TEST(ComponentRegistry, ASecondRegistrationOfANameOrTypeIsRefused) {
    ComponentRegistry registry;
    test::RegisterTestTypes(registry);
    LogCapture log;
    registry.Register<test::Button>("Label");     // name taken
    registry.Register<test::Label>("TextLabel");  // type taken
    // Both name and type are taken here. The refused call must still return something Field can be
    // chained on, and that field must not reach the existing Label entry.
    registry.Register<test::Label>("Label").Field("text2", &test::Label::text);
    // One error for each refused Register; the chained Field adds no fourth.
    EXPECT_EQ(log.ErrorCount(), 3u);
    EXPECT_TRUE(log.Contains("'Label' is registered twice"));
    EXPECT_EQ(registry.Find("TextLabel"), nullptr);
    const ComponentType* label = registry.Find("Label");
    ASSERT_TRUE(label);
    // Label still maps to its first type, so the refused Button registration did not replace it.
    EXPECT_EQ(label->Type(), typeid(test::Label));
    EXPECT_TRUE(label->FindField("text"));
    EXPECT_FALSE(label->FindField("text2"));
}

// Each bad file gives exactly one error line naming the file, the object and the fault,
// loads as null, and is not read (or reported) again.
TEST(TemplateErrors, EachFaultIsOneLineAndLoadsAsNone) {
    struct Case {
        const char* what;
        const char* json;
        // Looked for as a substring, since the temporary folder differs from run to run; a row can
        // quote the path from "templates/" on at most.
        const char* expected;
    };
    // Each row holds a single fault, so that one error line is the right count. In the syntax row
    // the text is 19 characters long and the parser reports column 20, just past its end. The
    // out-of-range row uses 3000000000, above the 32-bit maximum of 2147483647.
    const std::vector<Case> cases = {
        {"syntax", R"({"name": "Dialog", )",
         "templates/Prefabs/Dialog.json:1:20: syntax error while parsing object key - unexpected "
         "end of input"},
        {"not an object", R"([1, 2])",
         "templates/Prefabs/Dialog.json: an object must be a JSON object"},
        {"unknown type",
         R"({"name": "Dialog", "children": [{"name": "Box", "components": [{"type": "Buton"}]}]})",
         "templates/Prefabs/Dialog.json: Dialog/Box: unknown component type 'Buton'"},
        {"unknown field",
         R"({"name": "Dialog", "children": [{"name": "Box", "children": [{"name": "BtnYes",
             "components": [{"type": "Button", "fields": {"_colour": [1, 0, 0]}}]}]}]})",
         "templates/Prefabs/Dialog.json: Dialog/Box/BtnYes: unknown field '_colour' on Button"},
        {"wrong type",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_wait": "soon"}}]})",
         "templates/Prefabs/Dialog.json: Dialog: field '_wait' on Panel: expected a number, got "
         "\"soon\""},
        {"fraction for an int",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_count": 1.5}}]})",
         "field '_count' on Panel: expected a 32-bit integer, got 1.5"},
        {"int out of range",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_count": 3000000000}}]})",
         "field '_count' on Panel: expected a 32-bit integer"},
        {"bad element",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_numbers": [1, "two"]}}]})",
         "field '_numbers' on Panel: element 1: expected a 32-bit integer, got \"two\""},
        {"reference to nothing",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_title": "Box/Titel"}}],
             "children": [{"name": "Box", "children": [{"name": "Title", "components": [{"type": "Label"}]}]}]})",
         "Dialog: field '_title' on Panel: no object at 'Box/Titel'"},
        {"reference through the root's name",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_box": "Dialog/Box"}}],
             "children": [{"name": "Box"}]})",
         "no object at 'Dialog/Box' (paths start below the root: leave out 'Dialog/')"},
        {"reference without the component",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_title": "Box"}}],
             "children": [{"name": "Box", "components": [{"type": "Button"}]}]})",
         "Dialog: field '_title' on Panel: 'Box' has no Label"},
        {"ambiguous reference",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_box": "Box"}}],
             "children": [{"name": "Box"}, {"name": "Box"}]})",
         "'Box' is ambiguous: the root has more than one child named 'Box'"},
        {"resource path out of the folder",
         R"({"name": "Dialog", "components": [{"type": "Panel", "fields": {"_sprite": "../secret"}}]})",
         "field '_sprite' on Panel: resource path '../secret' leaves the resource folder"},
        {"bad position", R"({"name": "Dialog", "position": [1]})",
         "templates/Prefabs/Dialog.json: Dialog: 'position' must be [x, y], got [1]"},
        {"unknown key", R"({"name": "Dialog", "colour": 1})", "Dialog: unknown key 'colour'"},
        {"nameless child", R"({"name": "Dialog", "children": [{"components": []}]})",
         "Dialog/children[0]: every object needs a \"name\""},
        {"survivor in a template", R"({"name": "Dialog", "surviveSceneLoads": true})",
         "Dialog: 'surviveSceneLoads' is allowed only on a scene's root objects"},
        {"root named apart from its file", R"({"name": "Dlg"})",
         "templates/Prefabs/Dialog.json: Dlg: the root object must be named 'Dialog', like its "
         "file"},
    };
    ComponentRegistry registry;
    test::RegisterTestTypes(registry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::test::TempFolder folder;
        // Folder, host and Resources are new for each case. All cases load the same name, so a
        // shared Resources would answer from the failure cached for the case before.
        std::filesystem::create_directories(folder / "templates/Prefabs");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Load reads it.
        std::ofstream(folder / "templates/Prefabs/Dialog.json") << c.json;
        VirtualHost host;
        Resources resources(folder / "templates", host.GetWorld(), registry);
        LogCapture log;
        EXPECT_EQ(resources.Load("Prefabs/Dialog"), nullptr);
        // Fatal, because the lines below index the first error.
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.expected), std::string::npos) << log.Errors()[0];
        EXPECT_EQ(log.Errors()[0].find('\n'), std::string::npos);
        // The second load must return null again without adding a line to the log.
        EXPECT_EQ(resources.Load("Prefabs/Dialog"), nullptr);
        EXPECT_EQ(log.ErrorCount(), 1u) << "a failure is cached and logged once";
    }
}

}  // namespace
