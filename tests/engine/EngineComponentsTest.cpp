// The engine's own widgets as a template author uses them: by name, with pictures and
// animator controllers named by resource path.
#include "platform/engine/EngineComponents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/TempFolder.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

#include <stb/stb_image_write.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Creates the parent folders first, since opening a stream does not. The temporary stream is
// closed at the end of its statement, so the file is complete on return.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Runs the full path from files on disk to a live object: picture, controller and template are
// written, the template is loaded and instantiated, then its components are inspected and
// animated. The folder is declared first and therefore removed last, after the host and resources
// that use it.
TEST(EngineComponents, ATemplateBuildsWidgetsWithPicturesAndAFadingAnimator) {
    test::TempFolder folder;
    const fs::path root = folder.Path();
    // Room for 3 by 2 pixels of four bytes; only the first byte is 255 and the rest are zero. The
    // content is irrelevant, as the test looks only at the picture's size.
    const unsigned char pixels[3 * 2 * 4] = {255};
    fs::create_directories(root / "Textures");
    std::ofstream png(root / "Textures/Frame.png", std::ios::binary);
    auto append = [](void* out, void* data, int size) {
        static_cast<std::ofstream*>(out)->write(static_cast<const char*>(data), size);
    };
    // The last argument is the row stride: 3 pixels of 4 bytes make 12. The stream travels through
    // the callback's untyped context pointer.
    ASSERT_TRUE(stbi_write_png_to_func(append, &png, 3, 2, 4, pixels, 12));
    // Flushes the buffered bytes to disk; left open, the picture could be incomplete when the
    // template loads it.
    png.close();
    // The alpha track falls from 1 at time 0 to 0 at time 1. Its empty path targets the object
    // that carries the animator, and only the trigger leads out of Shown.
    WriteText(root / "Animations/Fade.json", R"({"name": "Fade",
      "parameters": [{"name": "FadeOut", "type": "trigger"}],
      "layers": [{"name": "Base", "states": [
        {"name": "Shown", "length": 1, "loop": true},
        {"name": "FadeOut", "length": 1,
         "tracks": [{"path": "", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}],
        "transitions": [{"from": "Shown", "to": "FadeOut", "conditions": [{"parameter": "FadeOut"}]}]}]})");
    // Resource paths leave out the extension: Textures/Frame stands for Frame.png and
    // Animations/Fade for Fade.json. The button names its graphic by object, and that object's
    // Image has no sprite on purpose.
    WriteText(root / "Prefabs/Box.json", R"({"name": "Box", "size": [600, 400],
      "components": [{"type": "Image", "fields": {"sprite": "Textures/Frame", "color": "#FFFFFF80"}},
                     {"type": "Animator", "fields": {"controller": "Animations/Fade"}}],
      "children": [{"name": "Yes", "size": [200, 80],
        "components": [{"type": "Image", "fields": {"sprite": null}},
                       {"type": "Button", "fields": {"targetGraphic": "Yes", "interactable": false}}],
        "children": [{"name": "Title", "components": [{"type": "TextLabel",
          "fields": {"text": "はい", "alignment": "MiddleCenter", "fontSize": 32}}]}]}]})");

    RegisterEngineComponents(ComponentRegistry::Global());
    RegisterEngineComponents(ComponentRegistry::Global());  // a second boot changes nothing
    VirtualHost host;
    World& world = host.GetWorld();
    Resources resources(root, world);
    // Must exist before the load, so that the error count below covers both loading and
    // instantiating.
    LogCapture log;
    auto box = resources.Load("Prefabs/Box");
    // The emptiness check matters because back() on an empty list is undefined.
    ASSERT_TRUE(box) << (log.Lines().empty() ? "" : log.Lines().back().text);
    SceneObject& copy = box->Instantiate(world);
    EXPECT_EQ(log.ErrorCount(), 0u);

    auto* frame = copy.GetComponent<Image>();
    ASSERT_TRUE(frame && frame->GetSprite());
    EXPECT_EQ(frame->GetSprite()->PixelSize(), (Vec2{3, 2}));
    // The last hex pair of the colour is alpha: 80 is 128, so about 0.502.
    EXPECT_FLOAT_EQ(frame->GetColor().a, 128.0f / 255.0f);
    auto* button = copy.Find("Yes")->GetComponent<Button>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->TargetGraphic().Get(), copy.Find("Yes")->GetComponent<Image>());
    EXPECT_FALSE(button->Interactable());
    auto* title = copy.Find("Yes/Title")->GetComponent<TextLabel>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Text(), "はい");
    EXPECT_EQ(title->Alignment(), TextAlignment::MiddleCenter);

    auto* animator = copy.GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->HasController());
    // Lets the animator run one frame before the trigger is set.
    host.Step();
    animator->SetTrigger("FadeOut");
    host.RunSeconds(0.5);
    // The template lists no CanvasGroup, yet one is expected on the copy once the fade has played.
    auto* group = copy.GetComponent<CanvasGroup>();
    ASSERT_TRUE(group);
    // Half of a one-second fade leaves 0.5; the tolerance allows for about 0.05 seconds of frame
    // timing.
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f) << "the fade really fades";
}

// A bad field value fails the whole load, unlike a missing picture, and gives exactly one error
// that leads the author to the file and the field.
TEST(EngineComponents, AnUnknownAlignmentNamesTheFileAndField) {
    test::TempFolder folder;
    WriteText(folder.Path() / "Prefabs/Label.json", R"({"name": "Label",
      "components": [{"type": "TextLabel", "fields": {"alignment": "Centre"}}]})");
    RegisterEngineComponents(ComponentRegistry::Global());
    VirtualHost host;
    Resources resources(folder.Path(), host.GetWorld());
    LogCapture log;
    EXPECT_FALSE(resources.Load("Prefabs/Label"));
    // ASSERT guards the indexing that follows.
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_NE(log.Errors()[0].find("Label.json"), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("alignment"), std::string::npos) << log.Errors()[0];
}

// The load still succeeds when a picture is absent: both widgets get a texture object without
// pixels, so they never hold null.
TEST(EngineComponents, AMissingPictureBecomesAPlaceholderAndIsReported) {
    test::TempFolder folder;
    WriteText(folder.Path() / "Prefabs/Panel.json", R"({"name": "Panel", "size": [100, 50],
      "components": [{"type": "Image", "fields": {"sprite": "Textures/Gone"}},
                     {"type": "RawImage", "fields": {"texture": "Textures/Gone"}}]})");
    RegisterEngineComponents(ComponentRegistry::Global());
    VirtualHost host;
    Resources resources(folder.Path(), host.GetWorld());
    LogCapture log;
    auto panel = resources.Load("Prefabs/Panel");
    ASSERT_TRUE(panel);
    SceneObject& copy = panel->Instantiate(host.GetWorld());
    // Two components name the same absent path, and the test leaves open whether that is reported
    // once or twice.
    EXPECT_GE(log.ErrorCount(), 1u);
    EXPECT_NE(log.Errors()[0].find("Textures/Gone"), std::string::npos) << log.Errors()[0];
    // Hosts draw a texture without pixels as a crossed box, not as a plain panel.
    auto* image = copy.GetComponent<Image>();
    ASSERT_TRUE(image && image->GetSprite());
    EXPECT_FALSE(image->GetSprite()->GetTexture()->HasPixels());
    // RawImage holds its texture directly, while Image reaches it through a sprite, so both routes
    // are checked.
    auto* raw = copy.GetComponent<RawImage>();
    ASSERT_TRUE(raw && raw->GetTexture());
    EXPECT_FALSE(raw->GetTexture()->HasPixels());
}

}  // namespace
