/*
 * Drives the graphic manager inside a virtual host, where time moves only when a test steps it, so
 * fades can be checked at chosen frames. The fixture builds four layers and hands over ready
 * textures; tests then draw, replace and remove named objects and read the result from the scene
 * objects themselves. Tests of loading swap in a picture loader of their own and decide when, or
 * whether, its callback runs. Handles are used where an object is expected to be destroyed, since
 * a raw pointer could not be asked about that.
 */
#include "platform/scenario/stage/GraphicManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace {

using scenario::GraphicManager;
using scenario::LayerType;

// Numbers the rows from 2, as if they stood below a header line, so messages about them look like
// those for a file.
scenario::Sheet LayerSheet(const std::vector<std::vector<std::string>>& rows) {
    std::vector<scenario::SheetRow> out;
    int line = 2;
    for (const auto& r : rows) out.push_back({line++, r});
    return scenario::Sheet("Layer", "sheets/Layer.csv", {"Name", "Type", "Order"}, std::move(out));
}

// Any message from reading the layers fails the test at once, so a mistake in the test's own layer
// rows is not taken for a fault of the manager.
scenario::SettingSheets Layers(const std::vector<std::vector<std::string>>& rows) {
    scenario::SettingSheets settings;
    std::vector<std::string> errors;
    settings.ReadLayers(LayerSheet(rows), errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return settings;
}

// The world inside the host owns the manager, so the raw pointer is good for as long as the
// fixture. The skip flag is read through the query whenever the manager asks, so a test switches
// skipping on just by setting the field.
struct GraphicManagerTest : ::testing::Test {
    engine::VirtualHost host;
    engine::LogCapture log;
    GraphicManager* graphics = nullptr;
    bool skipping = false;

    GraphicManagerTest() {
        graphics = &host.GetWorld().CreateObject("Graphics").AddComponent<GraphicManager>();
        graphics->SetSkipQuery([this] { return skipping; });
        // The rows are deliberately out of order, so that a manager which kept the authored order
        // would fail the layer tests.
        graphics->RebuildLayers(Layers({{"Front", "Sprite", "20"},
                                        {"Bg", "Bg", "0"},
                                        {"Chara", "Character", "10"},
                                        {"Event", "Bg", "5"}}));
        // Textures given by name need no loader: drawing these file names shows the picture at
        // once.
        graphics->SetTexture("Bg/Cafe.png", engine::Texture::Create("Cafe", 64, 32));
        graphics->SetTexture("Bg/Road.png", engine::Texture::Create("Road", 64, 32));
        graphics->SetTexture("Chara/Akari.png", engine::Texture::Create("Akari", 16, 48));
        graphics->SetTexture("Chara/Kaito.png", engine::Texture::Create("Kaito", 16, 48));
        host.Step();  // the manager starts
    }

    // A null object gives -1, which no real alpha equals, so a comparison with an expected value
    // fails and does not crash. An object that exists must carry a CanvasGroup.
    static float Alpha(const engine::SceneObject* object) {
        return object ? object->GetComponent<engine::CanvasGroup>()->Alpha() : -1.0f;
    }
    // Children already marked for destruction may still be in the list, so they are left out.
    static std::vector<std::string> ChildNames(const engine::SceneObject& parent) {
        std::vector<std::string> names;
        for (const auto& child : parent.Children())
            if (!child->IsDestroying()) names.push_back(child->Name());
        return names;
    }
};

TEST_F(GraphicManagerTest, LayersFollowTheirOrderAndGroupsHaveDefaults) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(graphics->LayerNames(), (Names{"Bg", "Event", "Chara", "Front"}));
    // The child objects must follow the same order as the names, not just the manager's own list.
    EXPECT_EQ(ChildNames(graphics->Owner()), (Names{"Bg", "Event", "Chara", "Front"}));
    // Bg has order 0 and Event has order 5, both of type Bg; the lower one is the default.
    EXPECT_EQ(graphics->DefaultLayerName(LayerType::Bg), "Bg");
    EXPECT_EQ(graphics->DefaultLayerName(LayerType::Character), "Chara");
    EXPECT_EQ(graphics->DefaultLayerName(LayerType::Sprite), "Front");
}

TEST_F(GraphicManagerTest, RebuildKeepsWhatIsDrawnOnRemainingLayersAndDropsTheRest) {
    engine::SceneObject* bg = graphics->DrawBackground("", {"Bg/Cafe.png", 0.0f});
    graphics->Draw("Front", "Letter", {"Bg/Road.png", 0.0f});
    ASSERT_TRUE(bg);

    // Event and Front disappear, Top is new, and Chara moves from above Bg to below it because -1
    // sorts before 0.
    graphics->RebuildLayers(
        Layers({{"Chara", "Character", "-1"}, {"Bg", "Bg", "0"}, {"Top", "Sprite", "30"}}));
    host.Step();

    using Names = std::vector<std::string>;
    EXPECT_EQ(graphics->LayerNames(), (Names{"Chara", "Bg", "Top"}));
    EXPECT_EQ(ChildNames(graphics->Owner()), (Names{"Chara", "Bg", "Top"}));
    // The same pointer proves that the background was carried over and not drawn again.
    EXPECT_EQ(graphics->FindInGroup(LayerType::Bg, GraphicManager::kBackgroundObjectName), bg);
    EXPECT_EQ(graphics->Find("Letter"), nullptr);
    EXPECT_EQ(graphics->DefaultLayerName(LayerType::Sprite), "Top");
    // Drawing on a layer that no longer exists returns null and logs the reason; it does not fall
    // back to another layer.
    EXPECT_EQ(graphics->Draw("Front", "Letter", {"Bg/Road.png", 0.0f}), nullptr);
    EXPECT_TRUE(log.Contains("no layer 'Front'"));
}

TEST_F(GraphicManagerTest, DrawFadesInOverFramesAndShowsThePicture) {
    // An empty layer name selects the default layer of the background type, which is Bg here.
    engine::SceneObject* bg = graphics->DrawBackground("", {"Bg/Cafe.png", 0.5f});
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->Parent(), graphics->Layer("Bg"));
    EXPECT_EQ(Alpha(bg), 0.0f);
    auto* image = bg->GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->GetSprite());
    EXPECT_TRUE(image->Enabled());
    EXPECT_EQ(image->GetSprite()->GetTexture()->Name(), "Cafe");
    // The object takes the size of its picture, 64 wide for this texture.
    EXPECT_EQ(bg->Size().x, 64.0f);

    host.Step(15);
    // The figures fit a step of 1/60 second: 15 steps are 0.25 s, half of the 0.5 s fade. One
    // frame changes the alpha by about 0.033, so the tolerance of 0.04 allows for being one frame
    // off.
    EXPECT_NEAR(Alpha(bg), 0.5f, 0.04f);
    // The fade needs 30 steps in all; these make 31, so the end value must be reached exactly.
    host.Step(16);
    EXPECT_EQ(Alpha(bg), 1.0f);
    EXPECT_EQ(graphics->Find(GraphicManager::kBackgroundObjectName), bg);
}

TEST_F(GraphicManagerTest, RedrawWithAnotherPictureCrossFadesAndTheOldObjectGoes) {
    engine::SceneObject* first = graphics->DrawBackground("", {"Bg/Cafe.png", 0.0f});
    EXPECT_EQ(graphics->DrawBackground("", {"Bg/Cafe.png", 0.5f}), first)
        << "the same picture keeps its object";
    // The fade time of the second call is ignored for a picture that is already shown: the alpha
    // stays at 1 and does not start over from 0.
    EXPECT_EQ(Alpha(first), 1.0f);

    // Keeps a way to ask about the old object after it is destroyed; the raw pointer must not be
    // followed by then.
    engine::Handle<engine::SceneObject> old(first);
    engine::SceneObject* second = graphics->DrawBackground("", {"Bg/Road.png", 0.5f});
    ASSERT_NE(second, first);
    // The name leads to the new object as soon as the fade begins, although the old one is still
    // on screen.
    EXPECT_EQ(graphics->Find(GraphicManager::kBackgroundObjectName), second);
    host.Step(15);
    EXPECT_NEAR(Alpha(old.Get()), 0.5f, 0.04f);
    // Both objects are half visible at the same moment, which is what makes it a cross-fade and
    // not one fade after the other.
    EXPECT_NEAR(Alpha(second), 0.5f, 0.04f);
    host.Step(16);
    EXPECT_FALSE(old) << "the faded-out picture is destroyed";
    EXPECT_EQ(Alpha(second), 1.0f);
}

TEST_F(GraphicManagerTest, SkipMakesNewFadesInstantAndEndsRunningOnes) {
    engine::SceneObject* akari = graphics->Draw("Chara", "Akari", {"Chara/Akari.png", 1.0f});
    // Six steps are about 0.1 s of a one-second fade, so it is clearly still running when skipping
    // starts.
    host.Step(6);
    ASSERT_LT(Alpha(akari), 0.5f);

    skipping = true;
    EXPECT_EQ(graphics->AdjustedFadeTime(1.0f), 0.0f);
    engine::SceneObject* kaito = graphics->Draw("Chara", "Kaito", {"Chara/Kaito.png", 1.0f});
    EXPECT_EQ(Alpha(kaito), 1.0f);
    // A new draw is at full alpha at once, but a fade already running is ended by the next step.
    host.Step();
    EXPECT_EQ(Alpha(akari), 1.0f);

    engine::Handle<engine::SceneObject> gone(akari);
    // The one-second fade becomes 0 under skipping, so a single step is enough for the object to
    // be destroyed.
    graphics->Remove("Akari", 1.0f);
    host.Step();
    EXPECT_FALSE(gone);
}

TEST_F(GraphicManagerTest, FadeOutAllCharactersLeavesOtherGroups) {
    engine::Handle<engine::SceneObject> akari =
        graphics->Draw("Chara", "Akari", {"Chara/Akari.png", 0.0f});
    engine::Handle<engine::SceneObject> kaito =
        graphics->Draw("Chara", "Kaito", {"Chara/Kaito.png", 0.0f});
    engine::Handle<engine::SceneObject> bg = graphics->DrawBackground("", {"Bg/Cafe.png", 0.0f});
    engine::Handle<engine::SceneObject> letter =
        graphics->Draw("Front", "Letter", {"Bg/Road.png", 0.0f});

    // At 1/60 s a step, 0.25 s is 15 steps: after 8 the characters are part of the way out and
    // still exist, after 16 they are gone.
    graphics->FadeOutAllCharacters(0.25f);
    EXPECT_EQ(graphics->Find("Akari"), nullptr) << "leaving objects are not found";
    host.Step(8);
    // The handles are still valid although Find no longer returns the objects: leaving takes the
    // name away before the object.
    EXPECT_TRUE(akari && kaito);
    EXPECT_LT(Alpha(akari.Get()), 1.0f);
    host.Step(8);
    EXPECT_FALSE(akari);
    EXPECT_FALSE(kaito);
    EXPECT_TRUE(bg && letter);
    EXPECT_EQ(Alpha(bg.Get()), 1.0f);
}

TEST_F(GraphicManagerTest, ClearRemovesEverythingIncludingFadingObjects) {
    engine::Handle<engine::SceneObject> old = graphics->DrawBackground("", {"Bg/Cafe.png", 0.0f});
    // Replacing the picture with a one-second fade leaves one object fading out and one fading in,
    // so Clear meets both kinds.
    engine::Handle<engine::SceneObject> now = graphics->DrawBackground("", {"Bg/Road.png", 1.0f});
    graphics->SetEventMode(true);

    graphics->Clear();
    host.Step();
    EXPECT_FALSE(old);
    EXPECT_FALSE(now);
    EXPECT_FALSE(graphics->IsEventMode());
    // Clear empties the layers but keeps them, so the manager can draw again without a rebuild, as
    // the next line shows.
    EXPECT_EQ(graphics->LayerNames().size(), 4u);
    EXPECT_TRUE(graphics->DrawBackground("", {"Bg/Cafe.png", 0.0f}));
}

TEST_F(GraphicManagerTest, MissingPictureShowsAPlaceholderAndIsReportedOnce) {
    engine::SceneObject* a = graphics->Draw("Front", "A", {"Bg/None.png", 0.0f});
    // The second object asks for the same missing file: it gets a placeholder too, but no second
    // error is logged.
    engine::SceneObject* b = graphics->Draw("Front", "B", {"Bg/None.png", 0.0f});
    ASSERT_TRUE(a && b);
    for (engine::SceneObject* o : {a, b}) {
        auto* image = o->GetComponent<engine::Image>();
        ASSERT_TRUE(image->Enabled());
        ASSERT_TRUE(image->GetSprite());
        EXPECT_FALSE(image->GetSprite()->GetTexture()->HasPixels()) << "drawn as a crossed box";
        // The placeholder carries the file name, so it can be told which picture is absent.
        EXPECT_EQ(image->GetSprite()->GetTexture()->Name(), "Bg/None.png");
    }
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("Bg/None.png"));
}

TEST_F(GraphicManagerTest, LatePictureForAnObjectAlreadyGoneIsDropped) {
    std::vector<std::function<void(GraphicManager::TexturePtr)>> pending;
    // Stores each callback instead of calling it, so the test chooses when a picture arrives and
    // in what order.
    graphics->SetPictureLoader([&](const std::string&, auto done) { pending.push_back(done); });
    engine::Handle<engine::SceneObject> early =
        graphics->Draw("Front", "Early", {"Late/Early.png", 0.0f});
    engine::SceneObject* kept = graphics->Draw("Front", "Kept", {"Late/Kept.png", 0.0f});
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_FALSE(kept->GetComponent<engine::Image>()->Enabled()) << "hidden while loading";

    // Even with a fade time of 0 the object goes away only in a step, hence the step before the
    // handle is checked.
    graphics->Remove("Early", 0.0f);
    host.Step();
    ASSERT_FALSE(early);
    // This answers a request whose object no longer exists; it must do nothing, and the request
    // after it must still be served.
    pending[0](engine::Texture::Create("Early", 8, 8));
    pending[1](engine::Texture::Create("Kept", 8, 8));
    EXPECT_TRUE(kept->GetComponent<engine::Image>()->Enabled());
}

TEST_F(GraphicManagerTest, APreloadedPictureShowsWithoutLoadingAgain) {
    std::vector<std::function<void(GraphicManager::TexturePtr)>> pending;
    // A loader that is a plain callable has no separate prefetch, so Preload calls it directly and
    // the manager keeps the texture it delivers.
    graphics->SetPictureLoader([&](const std::string&, auto done) { pending.push_back(done); });
    graphics->Preload("Late/Room.png");
    graphics->Preload("Late/Broken.png");
    ASSERT_EQ(pending.size(), 2u);
    pending[0](engine::Texture::Create("Room", 8, 8));
    // A null texture means that loading failed.
    pending[1](nullptr);

    engine::SceneObject* room = graphics->Draw("Front", "Room", {"Late/Room.png", 0.0f});
    EXPECT_TRUE(room->GetComponent<engine::Image>()->Enabled());
    // Still two requests: the draw used the texture kept from the preload.
    EXPECT_EQ(pending.size(), 2u);
    graphics->Draw("Front", "Broken", {"Late/Broken.png", 0.0f});
    EXPECT_EQ(pending.size(), 3u) << "a failed preload is tried again";
}

TEST_F(GraphicManagerTest, LocalPicturesDecodeBelowTheFolder) {
    // A 2×1 RGBA PNG.
    const std::vector<uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    test::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Texture");
    // The stream is a temporary that is closed at the end of this statement, so the whole file is
    // on disk before the draw reads it.
    std::ofstream(folder.Path() / "Texture/Dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    graphics->SetPictureLoader(GraphicManager::LocalPictures(folder.Path()));

    engine::SceneObject* dot = graphics->Draw("Front", "Dot", {"Texture/Dot.png", 0.0f});
    auto* image = dot->GetComponent<engine::Image>();
    // No step was made since the draw: a local picture is decoded before Draw returns.
    ASSERT_TRUE(image->Enabled());
    EXPECT_EQ(image->GetSprite()->GetTexture()->Width(), 2);
    EXPECT_TRUE(image->GetSprite()->GetTexture()->HasPixels());

    graphics->Draw("Front", "Broken", {"Texture/Missing.png", 0.0f});
    EXPECT_GE(log.ErrorCount(), 1u);
}

TEST_F(GraphicManagerTest, AReplacingPictureTakesThePlaceOfTheOldOne) {
    engine::SceneObject* first = graphics->Draw("Chara", "Akari", {"Chara/Akari.png", 0.0f});
    // Position and scale are set on the object itself, so they would be lost with it unless the
    // replacement took them over.
    first->SetLocalPosition({-200.0f, 30.0f});
    first->SetLocalScale({1.5f, 1.5f});
    engine::SceneObject* second = graphics->Draw("Chara", "Akari", {"Chara/Kaito.png", 0.3f});
    ASSERT_NE(second, first);
    EXPECT_EQ(second->LocalPosition().x, -200.0f);
    EXPECT_EQ(second->LocalPosition().y, 30.0f);
    EXPECT_EQ(second->LocalScale().x, 1.5f);
    // The same picture was used just before under the name Akari; the place goes with the name and
    // not with the file.
    EXPECT_EQ(graphics->Draw("Chara", "Kaito", {"Chara/Kaito.png", 0.0f})->LocalPosition().x, 0.0f)
        << "a new name starts at the layer's centre";
}

TEST_F(GraphicManagerTest, PreloadUsesThePrefetchOncePerFileAndKeepsNothing) {
    std::vector<std::string> prefetched;
    int loads = 0;
    // The loader is built from two functions, one that loads and one that only prefetches. With
    // the second one present, Preload calls it and leaves the first alone, so no texture is held
    // until a draw asks for one.
    graphics->SetPictureLoader(GraphicManager::PictureLoader(
        [&](const std::string&, std::function<void(GraphicManager::TexturePtr)> done) {
            ++loads;
            done(engine::Texture::Create("Room", 8, 8));
        },
        [&](const std::string& fileName) { prefetched.push_back(fileName); }));
    graphics->Preload("Late/Room.png");
    graphics->Preload("Late/Room.png");
    graphics->Preload("Bg/Cafe.png");  // given already
    EXPECT_EQ(prefetched, (std::vector<std::string>{"Late/Room.png"}));
    EXPECT_EQ(loads, 0);
    graphics->Draw("Front", "Room", {"Late/Room.png", 0.0f});
    EXPECT_EQ(loads, 1) << "the draw loads (from wherever the prefetch put it)";
}

TEST_F(GraphicManagerTest, LocalPrefetchReportsAMissingFileOnceAndEarly) {
    test::TempFolder folder;
    // The folder is empty, so each picture looked for in it is missing; the prefetch finds that
    // out before anything is drawn.
    graphics->SetPictureLoader(GraphicManager::LocalPictures(folder.Path()));
    graphics->Preload("Texture/Missing.png");
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("Texture/Missing.png"));
    engine::SceneObject* missing = graphics->Draw("Front", "M", {"Texture/Missing.png", 0.0f});
    // The placeholder is still shown, so only the message is suppressed, not the effect of the
    // missing file.
    EXPECT_FALSE(missing->GetComponent<engine::Image>()->GetSprite()->GetTexture()->HasPixels());
    EXPECT_EQ(log.ErrorCount(), 1u) << "the draw does not report it again";
}

// The base constructor has already made the host and the layers when this one runs. The resources
// refer to the folder and the world, and being declared last they are destroyed first.
struct GraphicParticleTest : GraphicManagerTest {
    test::TempFolder folder;
    std::unique_ptr<engine::Resources> resources;

    GraphicParticleTest() {
        // The template names its components by type, so the types have to be registered before a
        // template is loaded.
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        std::filesystem::create_directories(folder.Path() / "Particles");
        // One effect sits on the root and one on its child, which gives the two effects the test
        // counts and shows that children are included.
        std::ofstream(folder.Path() / "Particles/Sakura.json") << R"({"name": "Sakura",
          "components": [{"type": "ParticleEffect", "fields": {"loop": true}}],
          "children": [{"name": "Petals",
            "components": [{"type": "ParticleEffect", "fields": {"burst": 3}}]}]})";
        resources = std::make_unique<engine::Resources>(folder.Path(), host.GetWorld());
    }
    // A null object gives an empty list, so a failed draw shows up as a wrong count.
    static std::vector<engine::ParticleEffect*> Effects(engine::SceneObject* object) {
        return object ? object->GetComponentsInChildren<engine::ParticleEffect>()
                      : std::vector<engine::ParticleEffect*>{};
    }
};

TEST_F(GraphicParticleTest, AParticleIsACopyOfItsTemplateWithEveryEffectPlaying) {
    engine::SceneObject* sakura = graphics->DrawParticle("Front", "Sakura", "Particles/Sakura");
    ASSERT_TRUE(sakura);
    EXPECT_EQ(sakura->Parent(), graphics->Layer("Front"));
    EXPECT_EQ(graphics->Find("Sakura"), sakura);
    ASSERT_EQ(Effects(sakura).size(), 2u);
    for (auto* effect : Effects(sakura)) EXPECT_TRUE(effect->IsPlaying());

    // Stops one of the two effects, so that the second draw has something to restart.
    Effects(sakura)[1]->Stop(false);
    // The same template keeps its object, as the same picture does; only its effects are started
    // again.
    EXPECT_EQ(graphics->DrawParticle("Front", "Sakura", "Particles/Sakura"), sakura);
    EXPECT_TRUE(Effects(sakura)[1]->IsPlaying()) << "drawn again, it plays again";

    engine::Handle<engine::SceneObject> gone(sakura);
    EXPECT_TRUE(graphics->Remove("Sakura", 0.5f));
    // Runs a little past the 0.5 s given to Remove, so the object must have been destroyed by
    // then.
    host.RunSeconds(0.6);
    EXPECT_FALSE(gone);
}

TEST_F(GraphicParticleTest, AMissingLayerOrTemplateDrawsNothingAndSaysWhy) {
    struct Case {
        const char* layer;
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Nowhere", "Particles/Sakura", "no layer 'Nowhere'"},
        {"Front", "Particles/Snow", "template 'Particles/Snow' does not load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Each case has its own capture, so a message from the case before cannot satisfy the
        // check.
        engine::LogCapture caught;
        EXPECT_EQ(graphics->DrawParticle(c.layer, "P", c.path), nullptr);
        EXPECT_TRUE(caught.Contains(c.error));
    }
    // Neither failed draw may leave a half-made object behind under the name.
    EXPECT_EQ(graphics->Find("P"), nullptr);
}

}  // namespace
