/*
 * Builds small scenes in a World, renders them with SurfaceRenderer and compares pixels of the
 * resulting SDL surface with colours worked out by hand. A test goes from objects made with Box or
 * ColourBox through Frame() to PixelOf, with Px and Py turning world points into pixels. Blending,
 * draw order, letterboxing, masks, widgets and text are covered, and text is judged by counting
 * dark pixels since glyph shapes depend on the font. The fixture shares one renderer between the
 * frames of a test, so change detection and log-once behaviour can be seen across frames. Tests
 * that depend on handled input call host.Step() before they render.
 */
#include "app/render/SurfaceRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/render/PixelOf.h"
#include "engine/TempFolder.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

using test::PixelOf;
using test::Rgb;

// Flat opaque colours are compared with tolerance 0, while blended ones mostly get 2, because half
// of 255 may round to 127 or 128. The checks are non-fatal, so a wrong pixel reports all three
// channels.
void ExpectNear(Rgb seen, Rgb want, int tolerance, const std::string& where) {
    EXPECT_NEAR(seen.r, want.r, tolerance) << where;
    EXPECT_NEAR(seen.g, want.g, tolerance) << where;
    EXPECT_NEAR(seen.b, want.b, tolerance) << where;
}

// The limit is a channel sum of 480, an average of 160. Saturated colours are dark too: pure red
// sums to 255. Half blue over white sums to about 509 and is not, so a region searched for black
// text must hold no strong fills.
bool Dark(Rgb c) {
    return c.r + c.g + c.b < 3 * 160;
}

// The rectangle is in pixels with (x, y) as its top-left corner, so callers pass Py of the upper
// world edge. It is clamped to the surface, and a rectangle wholly outside gives 0 instead of
// reading out of bounds.
int DarkIn(SDL_Surface* s, int x, int y, int w, int h) {
    int n = 0;
    for (int py = std::max(0, y); py < std::min(s->h, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(s->w, x + w); ++px)
            n += Dark(PixelOf(s, px, py));
    return n;
}

// Each value reads as 0xRRGGBBAA: 0x336699FF becomes the bytes 33, 66, 99, FF. Shifting makes that
// order independent of the machine's endianness. Callers pass w × h values, top row first.
std::shared_ptr<const Texture> Solid(int w, int h, std::vector<uint32_t> rgbaPerPixel) {
    std::vector<uint8_t> bytes;
    for (uint32_t p : rgbaPerPixel)
        for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(p >> shift));
    return Texture::Create("test", w, h, std::move(bytes));
}

// A 720 × 1280 reference screen on a white background: at 720 × 1280 pixels one world unit
// is one pixel, world (0, 0) is pixel (360, 640) and world y goes up.
class SurfaceRendererTest : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so host already has its world. White
    // makes the expected blends easy to work out: black at alpha a over it leaves 255 × (1 - a).
    SurfaceRendererTest() {
        SceneObject& cam = world().CreateObject("Main Camera");
        camera = &cam.AddComponent<Camera>();
        camera->SetReferenceSize({720, 1280});
        camera->SetBackgroundColor(Color::White());
    }
    World& world() { return host.GetWorld(); }
    // The position is local: with a parent, {0, 0} is the parent's own position, not the middle of
    // the screen. Without one the object becomes a root.
    SceneObject& Box(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = parent ? parent->CreateChild(name) : world().CreateObject(name);
        o.SetLocalPosition(at);
        o.SetSize(size);
        return o;
    }
    // An Image without a sprite is drawn as a flat rectangle in its colour, which is what lets the
    // tests expect exact values.
    Image& ColourBox(const std::string& name, Vec2 at, Vec2 size, Color c,
                     SceneObject* parent = nullptr) {
        Image& image = Box(name, at, size, parent).AddComponent<Image>();
        image.SetColor(c);
        return image;
    }
    // A function that returns a value cannot use ASSERT, so a null surface is recorded as a
    // failure and still handed to the caller. The tests never free the surface.
    SDL_Surface* Frame(int w = 720, int h = 1280) {
        SDL_Surface* s = renderer.Render(world(), w, h);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Pixel of a world point at 720 × 1280.
    static int Px(float x) { return static_cast<int>(360 + x); }
    // World y goes up and pixel rows go down, hence the subtraction: world y 300 is row 340 and
    // world y -500 is row 1140. The cast drops fractions, so the tests use whole coordinates.
    static int Py(float y) { return static_cast<int>(640 - y); }

    // Declared first so that it exists before host and renderer are constructed and outlives both;
    // errors logged while the renderer starts are counted too.
    LogCapture log;
    VirtualHost host;
    Camera* camera = nullptr;
    app::SurfaceRenderer renderer;
};

TEST_F(SurfaceRendererTest, FindsAFontThatDrawsJapanese) {
    // The label tests below count glyph pixels and need a usable font. This test shows directly
    // whether the machine offers one, instead of leaving it to be guessed from missing ink.
    ASSERT_FALSE(app::SurfaceRenderer::DefaultFontPath().empty());
    EXPECT_TRUE(renderer.HasFont());
    EXPECT_EQ(log.ErrorCount(), 0u) << (log.ErrorCount() ? log.Errors().front() : "");
}

TEST_F(SurfaceRendererTest, ColoursBlendOverWhatIsBelowInTreeOrder) {
    SceneObject& parent = ColourBox("Red", {-200, 300}, {200, 200}, {1, 0, 0, 1}).Owner();
    // The child is centred on its red parent and half its width, so the same row shows the blend
    // in the middle and plain red near the edges.
    ColourBox("HalfBlue", {0, 0}, {100, 100}, {0, 0, 1, 0.5f}, &parent);  // child over parent
    ColourBox("Green", {200, 300}, {200, 200}, {0, 1, 0, 1});
    ColourBox("GreenOver", {200, 300}, {50, 50}, {1, 1, 0, 1});  // later root on top
    SceneObject& hidden = ColourBox("Hidden", {200, -300}, {100, 100}, {0, 0, 0, 1}).Owner();
    hidden.SetActive(false);
    Image& faded = ColourBox("Faded", {-200, -300}, {100, 100}, {0, 0, 0, 1});
    // The group's alpha multiplies the image's own alpha of 1, so black covers a quarter of the
    // white: 255 × 0.75 is about 191.
    faded.Owner().AddComponent<CanvasGroup>().SetAlpha(0.25f);

    // Scenes in load order, the survivors' scene last, whatever the creation order.
    Scene& first = world().ActiveScene();
    // Roots made from here on without a scene argument are expected in the new scene. LateInFirst
    // names the first scene explicitly, so it is created later than InSecond and must still be
    // drawn below it.
    world().CreateScene("Second");
    ColourBox("InSecond", {0, -500}, {100, 100}, {0, 1, 0, 1});
    SceneObject& late = world().CreateObject("LateInFirst", &first);
    late.SetLocalPosition({0, -500});
    late.SetSize({100, 100});
    late.AddComponent<Image>().SetColor({1, 0, 0, 1});
    // The survivor is created before AfterSurvivor, so drawing in creation order would cover its
    // blue with yellow.
    world().MarkSurvivesSceneLoads(
        ColourBox("Survivor", {0, -500}, {40, 40}, {0, 0, 1, 1}).Owner());
    ColourBox("AfterSurvivor", {0, -500}, {60, 60}, {1, 1, 0, 1});

    SDL_Surface* s = Frame();
    // The boxes at this spot share a centre and have half widths 20, 30 and 50. So x = 0 lies in
    // all of them, x = 25 misses the blue one, and x = 45 lies in the two 100-wide boxes alone,
    // where green must hide red.
    ExpectNear(PixelOf(s, Px(0), Py(-500)), {0, 0, 255}, 0, "survivors on top");
    ExpectNear(PixelOf(s, Px(25), Py(-500)), {255, 255, 0}, 0, "second scene's last root");
    ExpectNear(PixelOf(s, Px(45), Py(-500)), {0, 255, 0}, 0, "second scene over the first");
    ExpectNear(PixelOf(s, Px(-200), Py(300)), {127, 0, 128}, 2, "blue half over red");
    ExpectNear(PixelOf(s, Px(-280), Py(300)), {255, 0, 0}, 0, "red outside the child");
    ExpectNear(PixelOf(s, Px(200), Py(300)), {255, 255, 0}, 0, "later root on top");
    ExpectNear(PixelOf(s, Px(280), Py(300)), {0, 255, 0}, 0, "earlier root around it");
    ExpectNear(PixelOf(s, Px(200), Py(-300)), {255, 255, 255}, 0, "inactive draws nothing");
    ExpectNear(PixelOf(s, Px(-200), Py(-300)), {191, 191, 191}, 2, "group alpha 0.25");
    // Edges land on the rectangle: 200 wide around x = -200 covers pixels 60..259.
    ExpectNear(PixelOf(s, Px(-300), Py(300)), {255, 0, 0}, 0, "left edge inside");
    ExpectNear(PixelOf(s, Px(-301), Py(300)), {255, 255, 255}, 0, "left edge outside");
}

TEST_F(SurfaceRendererTest, AFullScreenPictureHidesWhatIsBelowOnly) {
    ColourBox("Under", {0, 0}, {100, 100}, {1, 0, 0, 1});
    // One opaque pixel is stretched over the whole reference screen. A box before it and a box
    // after it in tree order show that what is below disappears while what is above is still
    // blended.
    Box("Background", {0, 0}, {720, 1280})
        .AddComponent<Image>()
        .SetSprite(Sprite::Whole(Solid(1, 1, {0x336699FF})));
    ColourBox("Over", {200, 0}, {100, 100}, {0, 1, 0, 0.5f});
    SDL_Surface* s = Frame(1000, 1280);  // bars of 140 pixels on each side
    ExpectNear(PixelOf(s, 140 + Px(0), Py(0)), {0x33, 0x66, 0x99}, 0, "covered");
    // Half green over (51, 102, 153): 51 / 2 = 25.5, (102 + 255) / 2 = 178.5 and 153 / 2 = 76.5.
    ExpectNear(PixelOf(s, 140 + Px(200), Py(0)), {25, 178, 76}, 2, "blended over the picture");
    ExpectNear(PixelOf(s, 70, 640), {0, 0, 0}, 0, "bar");
}

// A window size and the pixel rectangle the 720 × 1280 content must fill in it; the rest of the
// window is bars.
struct LetterboxCase {
    int width, height;
    int contentX, contentY, contentW, contentH;
};

class SurfaceRendererLetterbox : public SurfaceRendererTest,
                                 public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(SurfaceRendererLetterbox, BarsAreBlackAndTheContentKeepsItsAspect) {
    const LetterboxCase& c = GetParam();
    // Blue tells the cleared content area apart from the black bars, which white boxes or a black
    // background could not do as clearly.
    camera->SetBackgroundColor({0, 0, 1, 1});
    // Wider than the reference screen: must be cut at the content edge, not reach the bars.
    ColourBox("Wide", {0, 0}, {4000, 100}, {1, 0, 0, 1});
    SDL_Surface* s = Frame(c.width, c.height);
    ASSERT_EQ(s->w, c.width);
    // The red box is 100 units high and centred, so the middle row crosses it while a row two
    // pixels below the content's top shows plain background.
    int midY = c.contentY + c.contentH / 2;
    int topY = c.contentY + 2;
    ExpectNear(PixelOf(s, c.contentX + 1, topY), {0, 0, 255}, 0, "content top-left");
    ExpectNear(PixelOf(s, c.contentX + c.contentW - 1, topY), {0, 0, 255}, 0, "content right");
    ExpectNear(PixelOf(s, c.contentX + c.contentW / 2, midY), {255, 0, 0}, 0, "centre");
    // Without side bars, contentX - 1 would be column -1, off the surface. The bars are sampled on
    // the middle row, where the 4000-wide box would spill over if it were not cut.
    if (c.contentX > 0) {
        ExpectNear(PixelOf(s, c.contentX - 1, midY), {0, 0, 0}, 0, "left bar");
        ExpectNear(PixelOf(s, c.contentX + c.contentW, midY), {0, 0, 0}, 0, "right bar");
    }
    // The rows just above and just below the content must be black; blue here would mean that the
    // background was cleared beyond the content.
    if (c.contentY > 0) {
        ExpectNear(PixelOf(s, c.contentX + 5, c.contentY - 1), {0, 0, 0}, 0, "top bar");
        ExpectNear(PixelOf(s, c.contentX + 5, c.contentY + c.contentH), {0, 0, 0}, 0, "bottom bar");
    }
}

// The scale is the smaller of width / 720 and height / 1280, and the spare space is halved. For
// 360 × 1000 that is min(0.5, 0.78) = 0.5, giving 360 × 640 content with (1000 - 640) / 2 = 180
// rows above it. The last case has no bars at all.
INSTANTIATE_TEST_SUITE_P(Viewports, SurfaceRendererLetterbox,
                         ::testing::Values(LetterboxCase{1000, 1280, 140, 0, 720, 1280},
                                           LetterboxCase{360, 1000, 0, 180, 360, 640},
                                           LetterboxCase{720, 1280, 0, 0, 720, 1280}));

TEST_F(SurfaceRendererTest, PicturesAreScaledTintedAndCutFromTheirSprite) {
    // 2 × 2 texture, top row first: red, green / blue, half-transparent black.
    auto texture = Solid(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x00000080});
    // Fatal, because the sprites below are cut from this texture.
    ASSERT_TRUE(texture);
    Image& whole = Box("Whole", {-200, 0}, {200, 200}).AddComponent<Image>();
    whole.SetSprite(Sprite::Whole(texture));
    // Sprite rectangles count from the bottom-left: (0, 0, 1, 1) is the blue pixel.
    Image& corner = Box("Corner", {200, 0}, {100, 100}).AddComponent<Image>();
    corner.SetSprite(Sprite::Create(texture, {0, 0, 1, 1}));
    Image& tinted = Box("Tinted", {0, 400}, {100, 100}).AddComponent<Image>();
    tinted.SetSprite(Sprite::Create(texture, {0, 1, 1, 1}));  // red
    // A white tint keeps the red and halves its alpha, so over the white background it becomes
    // (255, 127, 127).
    tinted.SetColor({1, 1, 1, 0.5f});
    RawImage& raw = Box("Raw", {0, -400}, {100, 100}).AddComponent<RawImage>();
    raw.SetTexture(texture);
    SceneObject& mirrored = Box("Mirrored", {200, -200}, {100, 100});
    // A scale of -1 turns the picture around its vertical axis. The sample at (175, -175) is in
    // the upper left quarter, red when unmirrored, so green there proves the flip.
    mirrored.SetLocalScale({-1, 1});
    mirrored.AddComponent<Image>().SetSprite(Sprite::Whole(texture));

    SDL_Surface* s = Frame();
    // The 200-unit box gives each texel a 100-unit square. Samples 50 units from the centre hit
    // the middle of a square, away from the borders between texels.
    ExpectNear(PixelOf(s, Px(-250), Py(50)), {255, 0, 0}, 0, "top-left quarter");
    ExpectNear(PixelOf(s, Px(-150), Py(50)), {0, 255, 0}, 0, "top-right quarter");
    ExpectNear(PixelOf(s, Px(-250), Py(-50)), {0, 0, 255}, 0, "bottom-left quarter");
    // Alpha 0x80 is 128 of 255, so black leaves 255 - 128 = 127 of the white.
    ExpectNear(PixelOf(s, Px(-150), Py(-50)), {127, 127, 127}, 2, "half black over white");
    ExpectNear(PixelOf(s, Px(200), Py(0)), {0, 0, 255}, 0, "sprite rectangle, y up");
    ExpectNear(PixelOf(s, Px(0), Py(400)), {255, 127, 127}, 2, "tint alpha");
    ExpectNear(PixelOf(s, Px(-25), Py(-375)), {255, 0, 0}, 0, "raw image");
    ExpectNear(PixelOf(s, Px(175), Py(-175)), {0, 255, 0}, 0, "negative scale mirrors");
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(SurfaceRendererTest, AnUnchangedFrameIsNotDrawnAgainAndAnyChangeIs) {
    Image& image = ColourBox("Box", {0, 0}, {100, 100}, {1, 0, 0, 1});
    // The label starts empty and lies well above the box. The later text step can therefore change
    // the frame without changing the pixel at the centre.
    TextLabel& label = Box("Label", {0, 300}, {400, 80}).AddComponent<TextLabel>();
    label.SetColor(Color::Black());
    Frame();
    EXPECT_TRUE(renderer.LastFrameChanged());
    Frame();
    EXPECT_FALSE(renderer.LastFrameChanged());

    // One change to the scene and the colour expected afterwards. Steps run in order on the same
    // objects, so each starts from what the previous ones left: "back" again shows the half green
    // set by "alpha".
    struct Step {
        const char* what;
        std::function<void()> change;
        Rgb centre;  // at world (0, 0)
    };
    // Held by the test so that a later step decides when the texture dies; the lambdas capture
    // this pointer by reference.
    std::shared_ptr<const Texture> red = Solid(1, 1, {0xFF0000FF});
    const Step steps[] = {
        {"colour",
         [&] {
             image.SetColor({0, 1, 0, 1});
         },
         {0, 255, 0}},
        {"alpha",
         [&] {
             image.SetColor({0, 1, 0, 0.5f});
         },
         {127, 255, 127}},
        {"moved",
         [&] {
             // The box is 100 wide, so at x = 200 it spans 150 to 250 and uncovers the centre.
             image.Owner().SetLocalPosition({200, 0});
         },
         {255, 255, 255}},
        {"back",
         [&] {
             image.Owner().SetLocalPosition({0, 0});
         },
         {127, 255, 127}},
        {"picture",
         [&] {
             image.SetSprite(Sprite::Whole(red));
             image.SetColor(Color::White());
         },
         {255, 0, 0}},
        // The old texture is freed and a new one of the same size made: it must not pass
        // for the old one even if it were to get its address.
        {"new texture",
         [&] {
             // The sprite and the test's own pointer both refer to the old texture, so both have
             // to let go before the new one is created.
             image.SetSprite(nullptr);
             red.reset();
             image.SetSprite(Sprite::Whole(Solid(1, 1, {0x0000FFFF})));
         },
         {0, 0, 255}},
        {"text", [&] { label.SetText("あ"); }, {0, 0, 255}},
        {"hidden", [&] { image.Owner().SetActive(false); }, {255, 255, 255}},
    };
    for (const Step& step : steps) {
        step.change();
        SDL_Surface* s = Frame();
        EXPECT_TRUE(renderer.LastFrameChanged()) << step.what;
        ExpectNear(PixelOf(s, Px(0), Py(0)), step.centre, 2, step.what);
        // A second frame without a change must report none. This shows that the step before it was
        // noticed once and then remembered as the current state.
        Frame();
        EXPECT_FALSE(renderer.LastFrameChanged()) << step.what;
    }
    // The label spans world y 260 to 340, clear of the box, which is hidden by now in any case.
    EXPECT_GT(DarkIn(Frame(), Px(-200), Py(340), 400, 80), 0) << "the text step drew the glyph";
    // Nothing in the scene differs here; the output size alone has to count as a change.
    Frame(360, 640);
    EXPECT_TRUE(renderer.LastFrameChanged()) << "new size";
}

TEST_F(SurfaceRendererTest, RectMasksCutWhatIsDrawnAndNest) {
    // A 200 × 200 mask at the centre; a red bar twice its width and a label half outside.
    SceneObject& mask = Box("Mask", {0, 0}, {200, 200});
    mask.AddComponent<RectMask>();
    // The bar spans x -200 to 200 and y 20 to 80, while the mask ends at 100 on each side, so 100
    // units must be cut from either end.
    ColourBox("Bar", {0, 50}, {400, 60}, {1, 0, 0, 1}, &mask);
    TextLabel& label = Box("Label", {0, -80}, {600, 60}, &mask).AddComponent<TextLabel>();
    label.SetText("ああああああああああああ");
    label.SetFontSize(48);
    label.SetColor(Color::Black());
    // A mask inside it covering its right half, holding a blue square bigger than both.
    SceneObject& inner = Box("Inner", {50, 0}, {100, 300}, &mask);
    // The inner mask spans x 0 to 100 and y -150 to 150, taller than the outer one. Its children
    // must be cut to the intersection of both, x 0 to 100 and y -100 to 100.
    inner.AddComponent<RectMask>();
    ColourBox("Blue", {0, 0}, {400, 400}, {0, 0, 1, 0.5f}, &inner);
    // A cell wholly outside the mask is left out, though it is on the tree.
    ColourBox("Outside", {0, 200}, {100, 100}, {0, 1, 0, 1}, &mask);

    SDL_Surface* s = Frame();
    ExpectNear(PixelOf(s, Px(-90), Py(50)), {255, 0, 0}, 0, "bar inside the mask");
    ExpectNear(PixelOf(s, Px(-110), Py(50)), {255, 255, 255}, 0, "bar cut at the left edge");
    ExpectNear(PixelOf(s, Px(50), Py(50)), {127, 0, 127}, 2, "blue over red, inside both");
    ExpectNear(PixelOf(s, Px(50), Py(0)), {127, 127, 255}, 2, "blue alone");
    // This point is inside the inner mask and inside the blue square but 20 units above the outer
    // mask. Blue here would mean that the inner mask replaced the outer one instead of narrowing
    // it.
    ExpectNear(PixelOf(s, Px(50), Py(120)), {255, 255, 255}, 0, "blue cut by the outer mask");
    ExpectNear(PixelOf(s, Px(-50), Py(0)), {255, 255, 255}, 0, "blue cut by the inner mask");
    ExpectNear(PixelOf(s, Px(0), Py(200)), {255, 255, 255}, 0, "the outside cell");
    // Counted in the left half, which the blue square does not reach; the red bar ends at y 20,
    // above this region, so the dark pixels are glyphs.
    EXPECT_GT(DarkIn(s, Px(-100), Py(-50), 100, 60), 50) << "the text shows inside";
    // Twelve 48-pixel characters take about 576 pixels, enough to reach both sides of the 200-wide
    // mask if they were not cut. The two regions start 5 pixels away from its edges.
    EXPECT_EQ(DarkIn(s, Px(-300), Py(-50), 195, 60), 0) << "and nowhere outside";
    EXPECT_EQ(DarkIn(s, Px(105), Py(-50), 195, 60), 0);

    // A disabled mask clips nothing.
    mask.GetComponent<RectMask>()->SetEnabled(false);
    s = Frame();
    EXPECT_TRUE(renderer.LastFrameChanged());
    ExpectNear(PixelOf(s, Px(-150), Py(50)), {255, 0, 0}, 0, "the whole bar");
    ExpectNear(PixelOf(s, Px(0), Py(200)), {0, 255, 0}, 0, "the cell outside shows");
    ExpectNear(PixelOf(s, Px(-50), Py(0)), {255, 255, 255}, 0, "the inner mask still cuts");
}

TEST_F(SurfaceRendererTest, ADraggedListShowsNoPressedButton) {
    SceneObject& list = Box("List", {0, 0}, {400, 300});
    list.AddComponent<RectMask>();
    list.AddComponent<Image>().SetColor({0.5f, 0.5f, 0.5f, 1});
    // The content is 1000 high in a 300-high list, with the cell in its top 100 units.
    SceneObject& content = Box("Content", {0, 0}, {400, 1000}, &list);
    ColourBox("Cell", {0, 450}, {400, 100}, {1, 1, 1, 1}, &content).Owner().AddComponent<Button>();
    list.AddComponent<ScrollRect>().SetContent(content);
    // With the content centred, the cell would lie at y 400 to 500. The touch at y 100 meets it
    // only after the content's top has been brought to the list's top at 150, which puts the cell
    // at 50 to 150.
    host.Step();
    Input& input = world().GetInput();
    input.Feed(true, {0, 100});
    host.Step();
    EXPECT_LT(PixelOf(Frame(), Px(0), Py(100)).r, 230) << "held on the cell: pressed";
    // The pointer stays down and moves 30 units, so a button that is no longer pressed owes it to
    // the drag and not to a release.
    input.Feed(true, {0, 130});
    host.Step();
    // White, and not the grey of the list behind, shows both that the cell is under this point and
    // that its pressed tint is gone.
    ExpectNear(PixelOf(Frame(), Px(0), Py(120)), {255, 255, 255}, 0, "dragging: not pressed");
}

TEST_F(SurfaceRendererTest, MissingPictureIsACrossedBoxLoggedOnce) {
    // This overload gets a name and a size but no pixels, so there is nothing to draw from.
    auto sizeOnly = Texture::Create("Bg/Missing", 64, 64);
    Image& image = Box("Bg", {0, 0}, {200, 200}).AddComponent<Image>();
    image.SetSprite(Sprite::Whole(sizeOnly));
    SDL_Surface* s = Frame();
    Rgb centre = PixelOf(s, Px(0), Py(0));  // on both diagonals
    // At 50 units from the centre of a square box the diagonals are 50 units above and below, so
    // this pixel shows the fill between the lines.
    Rgb between = PixelOf(s, Px(50), Py(0));
    Rgb outside = PixelOf(s, Px(150), Py(0));
    EXPECT_TRUE(Dark(centre));
    EXPECT_FALSE(Dark(between));
    EXPECT_NE(between.g, 255) << "the box is tinted";
    ExpectNear(outside, {255, 255, 255}, 0, "outside");
    // Rendered again so that the count below covers two frames; the single message has to name the
    // texture.
    Frame();
    ASSERT_EQ(log.ErrorCount(), 1u);
    EXPECT_NE(log.Errors()[0].find("Bg/Missing"), std::string::npos) << log.Errors()[0];
}

// Rows (in pixels) that hold dark pixels, grouped into bands of consecutive rows.
struct Ink {
    int bands = 0;
    // These two count dark pixels, not rows: inside the expected rectangle and anywhere else on
    // the surface.
    int inside = 0;
    int outside = 0;
};

// The whole surface is scanned and not just the rectangle, so text that spills out is caught as
// outside ink. Bands are built from inside ink alone, and a band is counted on the step from a row
// without ink to a row with ink.
Ink InkOf(SDL_Surface* s, int x, int y, int w, int h) {
    Ink ink;
    bool inBand = false;
    for (int py = 0; py < s->h; ++py) {
        bool rowInk = false;
        for (int px = 0; px < s->w; ++px) {
            if (!Dark(PixelOf(s, px, py))) continue;
            bool in = px >= x && px < x + w && py >= y && py < y + h;
            (in ? ink.inside : ink.outside)++;
            rowInk = rowInk || in;
        }
        if (rowInk && !inBand) ink.bands++;
        inBand = rowInk;
    }
    return ink;
}

TEST_F(SurfaceRendererTest, JapaneseLabelsStayInTheirRectangleAndWrap) {
    TextLabel& line = Box("Line", {0, 400}, {600, 80}).AddComponent<TextLabel>();
    line.SetText("こんにちは、世界");
    line.SetFontSize(40);
    line.SetColor(Color::Black());
    SDL_Surface* s = Frame();
    // Eight 40-pixel characters take about 320 of the 600 pixels, so the text has to stay on one
    // line.
    Ink one = InkOf(s, Px(-300), Py(440), 600, 80);
    EXPECT_GT(one.inside, 200);
    EXPECT_EQ(one.outside, 0);
    EXPECT_EQ(one.bands, 1);

    // InkOf looks at the whole surface, so the first label would otherwise count as ink outside
    // the second one's rectangle.
    line.Owner().SetActive(false);
    TextLabel& block = Box("Block", {0, 0}, {200, 400}).AddComponent<TextLabel>();
    block.SetText("むかしむかし、あるところにおじいさんとおばあさんがいました。");
    block.SetFontSize(40);
    block.SetColor(Color::Black());
    s = Frame();
    // Thirty characters at five a line make about six lines. The bound of four bands leaves room
    // for lines whose ink touches, which InkOf would merge into one band.
    Ink wrapped = InkOf(s, Px(-100), Py(200), 200, 400);
    EXPECT_GT(wrapped.inside, 500);
    EXPECT_EQ(wrapped.outside, 0);
    EXPECT_GE(wrapped.bands, 4) << "five 40-pixel characters fit a 200-pixel line";
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(SurfaceRendererTest, LineBreaksShowAndCharactersOutsideTheFontStayVisible) {
    TextLabel& label = Box("Message", {0, 0}, {600, 300}).AddComponent<TextLabel>();
    // The numerals have blank rows between their strokes, but the tall characters beside them have
    // ink in those rows, so a line still counts as one band.
    label.SetText("一行目\n二行目\n三行目");
    label.SetFontSize(40);
    label.SetColor(Color::Black());
    Ink lines = InkOf(Frame(), Px(-300), Py(150), 600, 300);
    EXPECT_EQ(lines.bands, 3);
    EXPECT_EQ(lines.outside, 0);

    // Emoji are not in the font: each is a box of its own, not a gap.
    label.SetText("\xF0\x9F\x98\x80\xF0\x9F\x90\xB1");
    Ink boxes = InkOf(Frame(), Px(-300), Py(150), 600, 300);
    EXPECT_EQ(boxes.bands, 1);
    EXPECT_GT(boxes.inside, 150);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(SurfaceRendererTest, TextScalesWithItsObject) {
    // The parent has no size and draws nothing; it is there to pass its scale on to the label.
    SceneObject& parent = Box("Popup", {0, 0}, {0, 0});
    TextLabel& label = Box("Label", {0, 0}, {600, 200}, &parent).AddComponent<TextLabel>();
    label.SetText("ああああ");
    label.SetFontSize(60);
    label.SetColor(Color::Black());
    label.SetAlignment(TextAlignment::MiddleCenter);
    // Measures from the first to the last pixel column with ink, over the 200 rows of the label's
    // full-size rectangle. No ink gives 0, not the 1 that right - left + 1 would make of two -1
    // values.
    auto inkWidth = [&] {
        SDL_Surface* s = Frame();
        int left = -1, right = -1;
        for (int x = 0; x < s->w; ++x)
            if (DarkIn(s, x, Py(100), 1, 200) > 0) {
                if (left < 0) left = x;
                right = x;
            }
        return left < 0 ? 0 : right - left + 1;
    };
    int full = inkWidth();
    parent.SetLocalScale({0.5f, 0.5f});
    int half = inkWidth();
    // Zero scale is an edge case of its own: the text has to vanish without leaving a stray
    // column.
    parent.SetLocalScale({0, 0});
    int none = inkWidth();
    EXPECT_GT(full, 200);
    // Four 60-pixel characters are about 240 wide. The 8 pixels of slack allow for glyphs drawn at
    // the smaller size, whose widths need not be exactly half.
    EXPECT_NEAR(half, full / 2, 8);
    EXPECT_EQ(none, 0);
}

TEST_F(SurfaceRendererTest, AlignmentPlacesTheLine) {
    struct Case {
        TextAlignment alignment;
        // Whether there is ink in the left and right quarters, the top and bottom thirds.
        bool left, right, top, bottom;
    };
    // Two 40-pixel characters are about 80 wide and 40 high, less than a 150-pixel quarter and a
    // 100-pixel third, so the line can sit in one zone without touching the next. MiddleRight
    // leaves both the top and bottom thirds empty.
    const Case cases[] = {
        {TextAlignment::UpperLeft, true, false, true, false},
        {TextAlignment::MiddleRight, false, true, false, false},
        {TextAlignment::LowerCenter, false, false, false, true},
    };
    TextLabel& label = Box("Label", {0, 0}, {600, 300}).AddComponent<TextLabel>();
    label.SetText("あい");
    label.SetFontSize(40);
    label.SetColor(Color::Black());
    for (const Case& c : cases) {
        label.SetAlignment(c.alignment);
        SDL_Surface* s = Frame();
        auto inkIn = [&](int x, int y, int w, int h) { return DarkIn(s, x, y, w, h) > 0; };
        int left = Px(-300), top = Py(150);
        std::string name = "alignment " + std::to_string(static_cast<int>(c.alignment));
        // Checked first so that a missing text can be told from a misplaced one.
        EXPECT_TRUE(inkIn(left, top, 600, 300)) << name;
        EXPECT_EQ(inkIn(left, top, 150, 300), c.left) << name;
        EXPECT_EQ(inkIn(left + 450, top, 150, 300), c.right) << name;
        EXPECT_EQ(inkIn(left, top, 600, 100), c.top) << name;
        EXPECT_EQ(inkIn(left, top + 200, 600, 100), c.bottom) << name;
    }
}

TEST_F(SurfaceRendererTest, WidgetLooks) {
    // A button that cannot be pressed is drawn in its disabled tint.
    Image& enabled = ColourBox("Enabled", {-200, 400}, {200, 100}, {0, 0, 1, 1});
    enabled.Owner().AddComponent<Button>();
    Image& disabled = ColourBox("Disabled", {200, 400}, {200, 100}, {0, 0, 1, 1});
    disabled.Owner().AddComponent<Button>().SetInteractable(false);
    // Pressed: darker while the pointer is held on it.
    Image& pressed = ColourBox("Pressed", {0, 200}, {200, 100}, {1, 1, 1, 1});
    pressed.Owner().AddComponent<Button>();
    world().GetInput().Feed(true, {0, 200});
    // No step follows, so the pressed look has to come from the pointer state at the time of
    // rendering.
    world().GetInput().Latch();
    // Sliders at 25 %, 0 and 100 %: the knob's centre travels the track shortened by its
    // radius (30, three quarters of the height) at each end; the fill reaches the centre.
    auto slider = [&](const char* name, float y, float value) {
        Image& track = ColourBox(name, {0, y}, {400, 40}, {0.8f, 0.8f, 0.8f, 1});
        Slider& s = track.Owner().AddComponent<Slider>();
        s.SetRange(0, 100);
        s.SetValue(value);
    };
    slider("Slider", -200, 25);
    slider("AtZero", -300, 0);
    slider("AtOne", -500, 100);

    // Particles: discs in the colour of the emitter's graphic, around where it stands.
    SceneObject& emitter = Box("Sparkles", {-250, -400}, {0, 0});
    // The emitter's rectangle has no area, so its image shows nothing itself and just supplies the
    // particle colour.
    emitter.AddComponent<Image>().SetColor(Color::Black());
    ParticleEffect& effect = emitter.AddComponent<ParticleEffect>();
    effect.SetBurst(5);
    // No time passes between this call and the frame below, so the discs are looked for close to
    // the emitter.
    effect.Play();

    SDL_Surface* s = Frame();
    EXPECT_GT(DarkIn(s, Px(-250) - 12, Py(-400) - 12, 24, 24), 50) << "particles";
    EXPECT_EQ(DarkIn(s, Px(-250) + 20, Py(-400) - 12, 24, 24), 0) << "only near the emitter";
    ExpectNear(PixelOf(s, Px(-200), Py(400)), {0, 0, 255}, 0, "interactable");
    Rgb grey = PixelOf(s, Px(200), Py(400));
    // Opaque blue would have no red at all; red above 50 means that white shows through the
    // disabled tint.
    EXPECT_GT(grey.r, 50) << "half transparent over white";
    EXPECT_LT(grey.b, 255);
    Rgb down = PixelOf(s, Px(0), Py(200));
    // The range expects a pressed white button to be visibly darker, yet not black.
    EXPECT_LT(down.r, 230);
    EXPECT_GT(down.r, 100);
    // The knob's centre is at -85, so x = -150 lies in the filled part and x = 150 well beyond the
    // knob, where the track is plain 0.8 × 255 = 204.
    Rgb filled = PixelOf(s, Px(-150), Py(-200));
    Rgb empty = PixelOf(s, Px(150), Py(-200));
    ExpectNear(empty, {204, 204, 204}, 1, "track beyond the value");
    // The track is grey with equal channels, so red that exceeds green by more than 60 must come
    // from the fill.
    EXPECT_GT(filled.r, filled.g + 60) << "fill in its own colour over the track";
    // At 25 %: centre -200 + 30 + 340 / 4 = -85.
    ExpectNear(PixelOf(s, Px(-125), Py(-200)), filled, 0, "fill up to the knob");
    // The knob covers -115 to -55. The samples at -125 and -45 lie 10 units beyond either side,
    // one on the fill and one on the bare track.
    ExpectNear(PixelOf(s, Px(-85), Py(-200)), {255, 255, 255}, 0, "knob at 25 %");
    ExpectNear(PixelOf(s, Px(-45), Py(-200)), empty, 0, "track after the knob");
    // Taken from the bare background left of the tracks, as the colour to expect beside their
    // ends.
    const Rgb outside = PixelOf(s, Px(-340), Py(-250));
    for (auto [y, name] : {std::pair{-300.0f, "at 0"}, std::pair{-500.0f, "at 1"}}) {
        // The track ends at -200 and 200. A knob centred on the very end would reach 30 units
        // further and show up 6 units outside.
        ExpectNear(PixelOf(s, Px(-206), Py(y)), outside, 0,
                   std::string("left of the track ") + name);
        ExpectNear(PixelOf(s, Px(206), Py(y)), outside, 0,
                   std::string("right of the track ") + name);
    }
    // At 0 the centre is -200 + 30 = -170 and at 100 it is 200 - 30 = 170, so the knob just
    // touches the track's end.
    ExpectNear(PixelOf(s, Px(-170), Py(-300)), {255, 255, 255}, 0, "knob at the start at 0");
    ExpectNear(PixelOf(s, Px(170), Py(-500)), {255, 255, 255}, 0, "knob at the end at 1");
}

TEST_F(SurfaceRendererTest, FocusedFieldShowsACaretAfterItsText) {
    SceneObject& fieldObject = Box("Field", {0, 0}, {600, 80});
    ColourBox("Back", {0, 0}, {600, 80}, {1, 1, 1, 1}, &fieldObject);  // hit target
    TextLabel& text = Box("Text", {0, 0}, {600, 80}, &fieldObject).AddComponent<TextLabel>();
    text.SetColor(Color::Black());
    text.SetFontSize(40);
    InputField& field = fieldObject.AddComponent<InputField>();
    // The label is connected before any text is set, because the field's text is shown through it.
    field.SetTextComponent(&text);
    field.SetText("");

    SDL_Surface* s = Frame();
    EXPECT_EQ(DarkIn(s, 0, 0, 720, 1280), 0) << "empty and not focused";
    world().GetInput().FeedTap({0, 0});
    host.Step();  // the tap focuses the field; the frame clock is then 1/60 s: caret shown
    // Fatal, since without focus there is no caret for the checks below to measure.
    ASSERT_EQ(world().Pointer().FocusedField(), &field);
    s = Frame();
    // A 10-pixel strip at the field's left edge; with no text in the field, ink there can be
    // nothing but the caret.
    EXPECT_GT(DarkIn(s, Px(-300), Py(40), 10, 80), 20)
        << "a caret at the start of an empty left-aligned field";

    // With text, the caret is the ink right of the glyphs; it blinks off half a second on.
    field.SetText("あい");
    // Walks from the right edge inwards, so the first column with ink is the answer; -1 means that
    // none was found.
    auto rightmostInk = [&] {
        SDL_Surface* f = Frame();
        for (int x = Px(300) - 1; x >= Px(-300); --x)
            if (DarkIn(f, x, Py(40), 1, 80) > 0) return x;
        return -1;
    };
    int withCaret = rightmostInk();
    // The clock goes from 1/60 s to a little over half a second, past the moment when the caret
    // blinks off. The difference between the two measurements is then the caret alone.
    host.RunSeconds(0.5);
    int without = rightmostInk();
    EXPECT_GT(without, Px(-300) + 40) << "two glyphs drawn";
    EXPECT_GT(withCaret, without);
    // The caret has to follow the last glyph closely, within 12 pixels.
    EXPECT_LE(withCaret, without + 12);
}

TEST(SurfaceRendererNoFont, LabelsBecomeBoxesAndOneLineIsLogged) {
    LogCapture log;
    VirtualHost host;
    TextLabel& label = host.GetWorld().CreateObject("Label").AddComponent<TextLabel>();
    label.Owner().SetSize({300, 100});
    label.SetText("テキスト");
    label.SetColor(Color::White());
    // The path is passed explicitly, so the default font is not used. The log capture already
    // exists, and messages from this constructor are counted.
    app::SurfaceRenderer renderer("/nonexistent/font.ttc");
    EXPECT_FALSE(renderer.HasFont());
    SDL_Surface* s = renderer.Render(host.GetWorld(), 750, 1334);
    ASSERT_NE(s, nullptr);
    // The surface from the first call is read after this one, so the test relies on it staying
    // valid when the same frame is rendered again.
    renderer.Render(host.GetWorld(), 750, 1334);
    // No camera: the 750 × 1334 default reference at one pixel per unit, black background.
    EXPECT_EQ(PixelOf(s, 375, 667).r, 255) << "the box's diagonals cross at the centre";
    EXPECT_EQ(PixelOf(s, 375 - 149, 667).r, 255) << "its left edge";
    // In a 300 × 100 box the diagonal is about 33 pixels from the middle row at 100 columns from
    // the centre. At 20 rows the sample is 13 pixels clear of it.
    EXPECT_EQ(PixelOf(s, 375 - 100, 667 - 20).r, 0) << "inside, off the lines";
    EXPECT_EQ(log.ErrorCount(), 1u);
}

TEST_F(SurfaceRendererTest, PngRoundTripKeepsThePixels) {
    test::TempFolder dir;
    // The first texel is translucent, so the picture holds blended colours as well as flat ones.
    auto texture = Solid(2, 1, {0x10203040, 0xF0E0D0FF});
    Box("Pic", {0, 0}, {300, 300}).AddComponent<Image>().SetSprite(Sprite::Whole(texture));
    TextLabel& label = Box("Label", {0, 400}, {600, 100}).AddComponent<TextLabel>();
    label.SetText("ベルナ");
    label.SetColor({0.2f, 0.1f, 0.4f, 1});
    // Saved and then rendered at the same size from an unchanged world, so the file and the
    // surface must show the same picture.
    ASSERT_TRUE(renderer.SavePng(world(), 360, 640, dir / "shot.png"));
    SDL_Surface* s = renderer.Render(world(), 360, 640);

    std::string error;
    auto back = ImageDecoder::DecodeFile("shot", dir / "shot.png", error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->Width(), 360);
    ASSERT_EQ(back->Height(), 640);
    int differing = 0;
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 360; ++x) {
            Rgb p = PixelOf(s, x, y);
            // Packed in the same 0xRRGGBBAA order that Solid uses. The alpha is always FF because
            // the saved frame is expected to be opaque.
            uint32_t want =
                (uint32_t(p.r) << 24) | (uint32_t(p.g) << 16) | (uint32_t(p.b) << 8) | 0xFF;
            // Mismatches are counted and checked once, which avoids 230400 separate failure
            // messages.
            differing += back->PixelAt(x, y) != want;
        }
    EXPECT_EQ(differing, 0);

    // The parent folder does not exist: saving must fail with one logged error and must not create
    // the folder.
    EXPECT_FALSE(renderer.SavePng(world(), 360, 640, dir / "no" / "such" / "folder.png"));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

}  // namespace
