// Sprites, textures, animator controllers and templates as a game component declares them:
// set in a template by resource path, taken from the World's resources when a copy is made.
#include "platform/engine/ResourceFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Template.h"
#include "platform/engine/Texture.h"
#include "platform/engine/VirtualHost.h"

#include <stb/stb_image_write.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A game-side card: its face, poses, backdrop, moves, and a badge it puts on itself.
class Card : public Component {
public:
    // The fields are public because the registry fills them through member pointers. They share
    // ownership of const resources, so copies of a card can point at the same object.
    std::shared_ptr<const Sprite> face;
    std::vector<std::shared_ptr<const Sprite>> poses;
    std::shared_ptr<const Texture> backdrop;
    std::shared_ptr<const AnimatorController> moves;
    std::shared_ptr<const Template> badge;
    // Points at the copy made in Awake, which lives in the World as a child of the card's object.
    // It stays null when no badge is set.
    SceneObject* badgeCopy = nullptr;

protected:
    void Awake() override {
        // This relies on the registered fields being filled before Awake runs; otherwise `badge`
        // would still be null here and no copy would be made.
        if (badge) badgeCopy = &badge->Instantiate(GetWorld(), &Owner());
    }
};

// A minimal component with one plain field, enough to show that a template reached through another
// template's field brings its own data along.
class Badge : public Component {
public:
    std::string text;
};

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes the file at the end of the statement, so the text can be read
    // back as soon as the function returns.
    std::ofstream(file) << text;
}

// Writes a picture of the given size with every RGBA byte set to 200. The tests compare sizes
// only, so each picture gets different dimensions.
void WritePng(const fs::path& file, int width, int height) {
    fs::create_directories(file.parent_path());
    std::ofstream png(file, std::ios::binary);
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 200);
    // The lambda captures nothing, so it converts to the plain function pointer stb expects; the
    // stream reaches it through the context argument instead.
    auto append = [](void* out, void* data, int size) {
        static_cast<std::ofstream*>(out)->write(static_cast<const char*>(data), size);
    };
    // The last argument is the length of a row in bytes: for the 3 by 2 picture that is 12, out of
    // 24 bytes in total.
    ASSERT_TRUE(stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4));
}

class ResourceFields : public ::testing::Test {
protected:
    // The body runs after all the members are built, so `resources` exists before any of these
    // files do and has to find them when they are asked for.
    ResourceFields() {
        // The type string and field names are the ones the JSON uses, so "_face" in a template
        // fills `face`.
        registry.Register<Card>("Card")
            .Field("_face", &Card::face)
            .Field("_poses", &Card::poses)
            .Field("_backdrop", &Card::backdrop)
            .Field("_moves", &Card::moves)
            .Field("_badge", &Card::badge);
        registry.Register<Badge>("Badge").Field("text", &Badge::text);
        WritePng(folder / "Chara/Face.png", 3, 2);
        WritePng(folder / "Chara/Wave.png", 4, 4);
        // This file has a .jpg name but PNG content. The template names it without an extension,
        // and it must still load as 5 by 1.
        WritePng(folder / "Chara/Bow.jpg", 5, 1);
        WritePng(folder / "Bg/Room.png", 8, 6);
        WriteText(folder / "Animations/Card.json", R"({"name": "Card",
          "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1}]}]})");
        WriteText(folder / "Prefabs/Badge.json", R"({"name": "Badge",
          "components": [{"type": "Badge", "fields": {"text": "新着"}}]})");
    }

    // Prefabs/<name>.json with one Card whose fields are `fields`.
    void WriteCard(const std::string& name, const std::string& fields) {
        // `fields` is inserted as raw JSON, so a case can pass values of the wrong kind. The Card
        // sits on a child called Front, which is why error lines name the object as <name>/Front.
        WriteText(folder / ("Prefabs/" + name + ".json"), R"({"name": ")" + name +
                                                              R"(", "children": [{"name": "Front",
                  "components": [{"type": "Card", "fields": )" +
                                                              fields + "}]}]}");
    }

    test::TempFolder folder;
    ComponentRegistry registry;
    VirtualHost host;
    // Declared last because it is built from the folder, the World and the registry, and it is
    // also destroyed first, while they still exist.
    Resources resources{folder.Path(), host.GetWorld(), registry};
};

TEST_F(ResourceFields, EachKindArrivesFromTheTemplateAndTheTemplateFieldIsInstantiated) {
    WriteCard("Card", R"({"_face": "Chara/Face", "_poses": ["Chara/Wave", "Chara/Bow"],
        "_backdrop": "Bg/Room", "_moves": "Animations/Card", "_badge": "Prefabs/Badge"})");
    LogCapture log;
    auto card = resources.Load("Prefabs/Card");
    ASSERT_TRUE(card) << (log.Lines().empty() ? "" : log.Lines().back().text);
    SceneObject& first = card->Instantiate(host.GetWorld());
    SceneObject& second = card->Instantiate(host.GetWorld());
    // The streamed message is evaluated only when the check fails, so indexing the first error is
    // never done on an empty list.
    EXPECT_EQ(log.ErrorCount(), 0u) << log.Errors()[0];

    auto* c = first.Find("Front")->GetComponent<Card>();
    // Asserted before use, since a null pointer further down would crash the run instead of
    // failing this test.
    ASSERT_TRUE(c && c->face && c->backdrop && c->moves);
    EXPECT_EQ(c->face->PixelSize(), (Vec2{3, 2}));
    ASSERT_EQ(c->poses.size(), 2u);
    EXPECT_EQ(c->poses[0]->PixelSize(), (Vec2{4, 4}));
    EXPECT_EQ(c->poses[1]->PixelSize(), (Vec2{5, 1}));
    EXPECT_EQ(c->backdrop->Width(), 8);
    EXPECT_EQ(c->moves->Name(), "Card");
    // An index of zero or more means the state was found in layer 0, so the controller's content
    // was read and not just its name.
    EXPECT_GE(c->moves->FindState(0, "Idle"), 0);

    ASSERT_TRUE(c->badgeCopy);
    EXPECT_EQ(c->badgeCopy->Name(), "Badge(Clone)");
    // The badge hangs under Front, the object that owns the Card, and not under the root of the
    // copy.
    EXPECT_EQ(c->badgeCopy->Parent(), &c->Owner());
    ASSERT_TRUE(c->badgeCopy->GetComponent<Badge>());
    EXPECT_EQ(c->badgeCopy->GetComponent<Badge>()->text, "新着");

    // Each path is loaded once and shared by every copy.
    auto* other = second.Find("Front")->GetComponent<Card>();
    // These compare pointers, not content: the same object has to be behind both cards.
    EXPECT_EQ(other->backdrop, c->backdrop);
    EXPECT_EQ(other->moves, c->moves);
    EXPECT_EQ(other->badge, c->badge);
    // The badge template is shared, but each card's Awake makes a copy of its own.
    EXPECT_NE(other->badgeCopy, c->badgeCopy);
}

TEST_F(ResourceFields, NullOrEmptyIsNone) {
    // Covers the ways to say "none": null for a single resource, an empty list for the poses and
    // an empty string for a path. None of them may log an error.
    WriteCard("Blank", R"({"_face": null, "_poses": [], "_backdrop": "", "_moves": null,
        "_badge": null})");
    LogCapture log;
    auto blank = resources.Load("Prefabs/Blank");
    ASSERT_TRUE(blank);
    auto* c = blank->Instantiate(host.GetWorld()).Find("Front")->GetComponent<Card>();
    // A null badgeCopy also shows that Awake skipped the instantiation.
    EXPECT_FALSE(c->face || c->backdrop || c->moves || c->badge || c->badgeCopy);
    EXPECT_TRUE(c->poses.empty());
    EXPECT_EQ(log.ErrorCount(), 0u);
}

// A reference that cannot be had is found when a copy is made; its line names the file, the
// object, the field and the path, once however many copies are made.
struct MissingCase {
    // Becomes part of the test's name, so it must be unique in the suite and contain only letters,
    // digits or underscores.
    const char* name;
    const char* fields;
    const char* field;
    // A part of the expected error line, searched for as a substring.
    const char* says;
    bool placeholder;  // a picture without pixels stands in
};

// GoogleTest finds this through the argument's namespace and prints the case by name; otherwise it
// would dump the struct's bytes.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceFieldsMissing : public ResourceFields,
                              public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ResourceFieldsMissing, NamesTheFileAndFieldOnceAndLeavesAPlaceholderOrNone) {
    const MissingCase& c = GetParam();
    WriteCard("Broken", c.fields);
    LogCapture log;
    auto broken = resources.Load("Prefabs/Broken");
    // A missing resource does not fail the template: the load succeeds, and the problem shows when
    // a copy is made.
    ASSERT_TRUE(broken) << (log.Lines().empty() ? "" : log.Lines().back().text);
    SceneObject& copy = broken->Instantiate(host.GetWorld());
    // The second copy meets the same missing reference, so a report made per copy would give two
    // lines below.
    broken->Instantiate(host.GetWorld());

    std::vector<std::string> lines;
    // Only lines that start from this file, object and field are counted, so other errors logged
    // along the way don't disturb the count.
    for (const std::string& line : log.Errors())
        if (line.find("Prefabs/Broken.json: Broken/Front: field '") != std::string::npos)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << (log.Errors().empty() ? "no error" : log.Errors()[0]);
    EXPECT_NE(lines[0].find(std::string("field '") + c.field + "' on Card"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];

    auto* card = copy.Find("Front")->GetComponent<Card>();
    // Picks the picture of whichever field the case filled: the face, else the last pose, else the
    // backdrop. In the list case the last pose is the missing one, after Chara/Wave, which exists.
    std::shared_ptr<const Texture> picture =
        card->face ? card->face->GetTexture()
                   : (card->poses.empty() ? card->backdrop : card->poses.back()->GetTexture());
    if (c.placeholder) {
        // The object must be there but without pixels, so game code can use the field without a
        // null check.
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->HasPixels());
    } else {
        EXPECT_FALSE(card->moves || card->badge || card->badgeCopy);
    }
}

// The flag follows the kind of field: the sprite and texture cases expect a placeholder, the
// controller and template cases expect none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResourceFieldsMissing,
    ::testing::Values(MissingCase{"NoSuchSprite", R"({"_face": "Chara/Gone"})", "_face",
                                  "picture 'Chara/Gone' does not load", true},
                      MissingCase{"NoSuchPoseInTheList",
                                  R"({"_poses": ["Chara/Wave", "Chara/Gone"]})", "_poses",
                                  "picture 'Chara/Gone' does not load", true},
                      MissingCase{"NoSuchTexture", R"({"_backdrop": "Bg/Gone"})", "_backdrop",
                                  "picture 'Bg/Gone' does not load", true},
                      MissingCase{"NoSuchController", R"({"_moves": "Animations/Gone"})", "_moves",
                                  "animator controller 'Animations/Gone' does not load", false},
                      MissingCase{"NoSuchTemplate", R"({"_badge": "Prefabs/Gone"})", "_badge",
                                  "template 'Prefabs/Gone' does not load", false},
                      // Files of another kind than the field wants.
                      MissingCase{"ATemplateAsController", R"({"_moves": "Prefabs/Badge"})",
                                  "_moves", "animator controller 'Prefabs/Badge' does not load",
                                  false},
                      MissingCase{"AControllerAsTemplate", R"({"_badge": "Animations/Card"})",
                                  "_badge", "template 'Animations/Card' does not load", false},
                      MissingCase{"AFolderAsPicture", R"({"_face": "Chara"})", "_face",
                                  "picture 'Chara' does not load", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A value that is not a resource path fails the template itself, with the file and field.
TEST_F(ResourceFields, AValueThatIsNoPathFailsTheLoadNamingTheFileAndField) {
    struct Case {
        const char* fields;
        const char* field;
    };
    // The bad values are, in order, a number, a single path where a list is wanted, a path that
    // climbs out of the folder, a list where one path is wanted, and an object.
    const Case cases[] = {{R"({"_face": 3})", "_face"},
                          {R"({"_poses": "Chara/Wave"})", "_poses"},
                          {R"({"_backdrop": "../Outside"})", "_backdrop"},
                          {R"({"_badge": ["Prefabs/Badge"]})", "_badge"},
                          {R"({"_moves": {"name": "Card"}})", "_moves"}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a file of its own, Bad0 to Bad4, so the result for one path can't answer
        // for another.
        const std::string name = "Bad" + std::to_string(n++);
        WriteCard(name, c.fields);
        LogCapture log;
        // Unlike a missing file, a value of the wrong form is caught at load time, so no template
        // comes back and no copy can be made.
        EXPECT_FALSE(resources.Load("Prefabs/" + name)) << c.fields;
        ASSERT_EQ(log.ErrorCount(), 1u) << c.fields;
        // The root object carries the file's name, so it appears twice: "Prefabs/Bad0.json:
        // Bad0/Front: field '_face' on Card".
        EXPECT_NE(log.Errors()[0].find("Prefabs/" + name + ".json: " + name + "/Front: field '" +
                                       c.field + "' on Card"),
                  std::string::npos)
            << log.Errors()[0];
    }
}

}  // namespace
