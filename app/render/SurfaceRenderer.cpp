/*
 * Draws a World into a software SDL surface in two phases. The tree walk turns visible objects
 * into a flat list of draw operations, back to front, with tints, clips and pixel rectangles
 * already worked out. The list is then hashed, and only a hash that differs from the last drawn
 * one leads to painting through PixelCanvas. Prepare has to run before the walk, since it sets the
 * scale, the clip and the pressed button that the walk relies on. The surface belongs to the
 * renderer and is reused, so its pixels hold only until the next Render.
 */
#include "app/render/SurfaceRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/render/FontCache.h"
#include "app/render/PixelCanvas.h"
#include "app/render/PngWriter.h"
#include "app/render/TextRenderer.h"
#include "app/render/TextureCache.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectMask.h"
#include "platform/engine/Slider.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec2;

constexpr int kMaxSide = 8192;  // 256 MiB at most
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr Color kPlaceholderFill{1.0f, 0.0f, 1.0f, 0.35f};
constexpr Color kPlaceholderLine{0.35f, 0.0f, 0.35f, 1.0f};
constexpr Color kSliderTrack{0.5f, 0.5f, 0.5f, 0.6f};
constexpr Color kSliderFill{0.9f, 0.45f, 0.6f, 1.0f};
constexpr float kParticleRadius = 6.0f;  // world units
constexpr float kCaretWidth = 2.0f;      // world units

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A float pixel edge to an int, far values held where int arithmetic stays safe.
int Edge(float v) {
    // Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp
    // lets NaN through, which is why ToPixels filters it out beforehand.
    return static_cast<int>(std::lround(std::clamp(v, -1.0e7f, 1.0e7f)));
}

// What one frame draws, gathered by the tree walk before any pixel is touched: a frame
// whose list hashes like the last one is not drawn again (an idle screen costs the walk).
struct DrawOp {
    enum Kind : uint8_t { Fill, Picture, Missing, Text, Disc };
    Kind kind = Fill;
    bool flipX = false;
    bool flipY = false;
    bool caret = false;
    engine::TextAlignment alignment = engine::TextAlignment::UpperLeft;
    int pixelSize = 0;
    // Where the op is painted, in surface pixels. A Disc leaves it empty and uses x, y and radius
    // instead.
    PixelRect rect;
    PixelRect clip;  // the content area, cut by the RectMasks above (set by Add)
    // The part of the picture's surface to read, in pixels from its top-left corner; only Picture
    // uses it.
    PixelRect from;
    Color color;
    const TextureCache::Entry* picture = nullptr;
    const std::string* text = nullptr;  // the label's own text; valid during the frame
    float x = 0, y = 0, radius = 0;
};

DrawOp MakeOp(DrawOp::Kind kind, PixelRect rect, Color color) {
    DrawOp op;
    op.kind = kind;
    op.rect = rect;
    op.color = color;
    return op;
}

class FrameHash {
public:
    template <typename T>
    void Add(const T& value) {
        // Hashes the raw bytes, so T must have no padding and no contents behind a pointer;
        // strings, rectangles and colours have their own overloads. A pointer adds its address,
        // not what it points at.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) Byte(bytes[i]);
    }
    void Add(const std::string& text) {
        // The length goes in first so that neighbouring strings cannot run together: "ab" then "c"
        // must differ from "a" then "bc".
        Add(text.size());
        for (unsigned char c : text) Byte(c);
    }
    void Add(const PixelRect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.w);
        Add(r.h);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    uint64_t Value() const { return h_; }

private:
    // The 64-bit FNV-1a step: XOR, then multiply. The result depends on the order of the bytes, so
    // the same ops in another order count as a new frame. Unsigned overflow wraps and is intended.
    void Byte(unsigned char b) { h_ = (h_ ^ b) * 0x100000001B3ull; }
    uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace

struct SurfaceRenderer::Impl {
    explicit Impl(fs::path font) : fonts(std::move(font)), text(fonts) {}
    ~Impl() { SDL_FreeSurface(frame); }

    // Has to stay above text, which is constructed from it: members are built in declaration order
    // and destroyed in reverse.
    FontCache fonts;
    TextRenderer text;
    TextureCache textures;
    SDL_Surface* frame = nullptr;
    std::unordered_set<uint64_t> reportedMissing;  // objects whose placeholder was logged
    // Compared by address only and never dereferenced here.
    std::unordered_set<const engine::SceneObject*> leftOut;
    std::vector<DrawOp> ops;
    // The last drawn frame's pictures stay alive, so a new texture can never take the
    // address (and so the hash) of one that was drawn.
    std::vector<std::shared_ptr<const engine::Texture>> held, holding;
    // Means something only while drawn is true.
    uint64_t lastHash = 0;
    bool drawn = false;
    bool changed = false;

    // Per frame.
    Vec2 centre;      // world point at the middle of the surface
    Vec2 half;        // surface size / 2
    float scale = 1;  // pixels per world unit
    // Colour factors by graphic, rebuilt in each frame; NoteButtons writes them and Tinted reads
    // them.
    std::unordered_map<const engine::Graphic*, Color> buttonTints;
    const engine::Button* pressed = nullptr;
    const engine::TextLabel* caretLabel = nullptr;
    PixelRect contentArea;  // the letterboxed area
    PixelRect clip;         // the RectMasks' cut of the object being collected
    // True below at least one RectMask. CollectChildren culls only then.
    bool clipped = false;

    SDL_Surface* Render(engine::World& w, int width, int height);
    void Prepare(engine::World& w);
    void Execute();
    // Stamps the op with the clip in force at this moment, so a mask has to narrow clip before its
    // contents are collected and restore it after them.
    void Add(DrawOp op) {
        op.clip = clip;
        ops.push_back(op);
    }
    void CollectObject(const engine::SceneObject& object);
    void CollectChildren(const engine::SceneObject& object);
    void NoteButtons(const engine::SceneObject& object);
    void CollectImage(const engine::Image& image, PixelRect rect, bool flipX, bool flipY);
    void CollectRawImage(const engine::RawImage& raw, PixelRect rect, bool flipX, bool flipY);
    void CollectPicture(const engine::Graphic& graphic,
                        const std::shared_ptr<const engine::Texture>& texture, PixelRect from,
                        PixelRect rect, bool flipX, bool flipY, bool wholeTexture);
    void CollectLabel(const engine::TextLabel& label, PixelRect rect);
    void CollectSlider(const engine::Slider& slider, PixelRect rect, bool hasTrack);
    void CollectParticles(const engine::ParticleEffect& effect);
    Color Tinted(const engine::Graphic& graphic) const;

    Vec2 ToPixels(Vec2 world) const {
        // World y points up and pixel y down, hence the minus. With half {800, 450}, centre {0, 0}
        // and scale 1.5, the world point {100, 50} lands on pixel {950, 375}.
        return {half.x + (world.x - centre.x) * scale, half.y - (world.y - centre.y) * scale};
    }
    // The object's rectangle in pixels; flips tell a negative scale.
    PixelRect RectOf(const engine::SceneObject& object, bool& flipX, bool& flipY) const {
        return ToPixels(object.WorldRect(), flipX, flipY);
    }
    PixelRect ToPixels(const engine::Rect& r, bool& flipX, bool& flipY) const {
        // The corner with the larger world y is the upper one on screen. If the corners come out
        // swapped, the size was negative: the flags record that and the swap makes the rectangle's
        // size positive again.
        Vec2 a = ToPixels({r.x, r.y + r.height});
        Vec2 b = ToPixels({r.x + r.width, r.y});
        flipX = a.x > b.x;
        flipY = a.y > b.y;
        if (flipX) std::swap(a.x, b.x);
        if (flipY) std::swap(a.y, b.y);
        // Such an edge has no integer pixel, so the object gets an empty rectangle.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
            !std::isfinite(b.y))
            return {};
        // Both edges are rounded and the width is their difference; rounding the width itself
        // could leave gaps. Edges 10.4 and 20.6 give x 10 and width 11, and a neighbour starting
        // at 20.6 begins at 21, just where this one ends.
        int x0 = Edge(a.x), y0 = Edge(a.y);
        return {x0, y0, Edge(b.x) - x0, Edge(b.y) - y0};
    }
};

// Builds the op list, compares its hash with the last drawn one and paints only on a difference.
// An unchanged frame returns the same surface with its old pixels. Null means that the surface
// could not be made; the next call tries again.
SDL_Surface* SurfaceRenderer::Impl::Render(engine::World& w, int width, int height) {
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (!frame || frame->w != width || frame->h != height) {
        SDL_FreeSurface(frame);
        // A new surface has no picture yet, so the old hash must not count. Otherwise a failed
        // resize followed by a return to the old size could match it and leave the new surface
        // unpainted.
        drawn = false;
        frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!frame) {
            engine::Log::Error(std::string("Renderer: cannot make a ") + std::to_string(width) +
                               "x" + std::to_string(height) + " surface: " + SDL_GetError());
            return nullptr;
        }
    }
    ops.clear();
    holding.clear();
    Prepare(w);
    // Later ops cover earlier ones, so scenes draw in list order, a parent comes before its
    // children, and the survivor scene lies on top.
    for (const auto& scene : w.Scenes())
        for (const auto& root : scene->Roots()) CollectObject(*root);
    for (const auto& root : w.SurvivorScene().Roots()) CollectObject(*root);

    FrameHash hash;
    hash.Add(width);
    hash.Add(height);
    for (const DrawOp& op : ops) {
        hash.Add(op.kind);
        hash.Add(op.rect);
        hash.Add(op.clip);
        hash.Add(op.color);
        // Adds what this kind of op is painted with beyond the common fields. A new field that
        // Execute reads has to be added here too, or a change in it alone will not repaint the
        // frame.
        switch (op.kind) {
            case DrawOp::Picture:
                hash.Add(op.picture);
                hash.Add(op.from);
                hash.Add(op.flipX);
                hash.Add(op.flipY);
                break;
            case DrawOp::Text:
                hash.Add(*op.text);
                hash.Add(op.pixelSize);
                hash.Add(op.alignment);
                hash.Add(op.caret);
                break;
            case DrawOp::Disc:
                hash.Add(op.x);
                hash.Add(op.y);
                hash.Add(op.radius);
                break;
            case DrawOp::Fill:
            case DrawOp::Missing:
                break;
        }
    }
    changed = !drawn || hash.Value() != lastHash;
    if (changed) {
        Execute();
        lastHash = hash.Value();
        drawn = true;
        // Swapped only after painting: held must match the frame that lastHash describes. On an
        // unchanged frame the earlier list still does.
        held.swap(holding);
    }
    // The ops point into labels' strings, which may change or vanish before the next frame, so
    // none are kept.
    ops.clear();
    holding.clear();
    textures.Prune();
    text.EndFrame();
    return frame;
}

// Sets the frame's geometry, adds the first five ops and finds the pressed button and the label
// that shows the caret. The surface must exist already, as its size decides the scale.
void SurfaceRenderer::Impl::Prepare(engine::World& w) {
    engine::Camera* camera = engine::Camera::Main(w);
    Vec2 reference = camera ? camera->ReferenceSize() : engine::Camera::DefaultReferenceSize;
    centre = camera ? camera->Owner().WorldPosition() : Vec2{};
    Color background = camera ? camera->BackgroundColor() : Color::Black();
    background.a = 1.0f;  // nothing shows through the frame

    Vec2 size{static_cast<float>(frame->w), static_cast<float>(frame->h)};
    half = size * 0.5f;
    // The smaller ratio fits the whole reference area into the surface. A reference of 800 x 600
    // on a 1600 x 900 surface gives min(2, 1.5) = 1.5, a content area of 1200 x 900 and an origin
    // of {200, 0}: bars of 200 pixels left and right, and empty ones above and below.
    scale = std::min(size.x / reference.x, size.y / reference.y);
    Vec2 content = reference * scale;
    Vec2 origin = (size - content) * 0.5f;
    PixelRect c{Edge(origin.x), Edge(origin.y), 0, 0};
    c.w = Edge(origin.x + content.x) - c.x;
    c.h = Edge(origin.y + content.y) - c.y;
    // The bars, then the content area; every later op is cut to the content (Execute).
    contentArea = clip = c;
    clipped = false;
    // Execute counts on this order: exactly four bars, then the background at index 4. The bars
    // also get the content clip from Add, which Execute replaces with the whole frame.
    Add(MakeOp(DrawOp::Fill, {0, 0, frame->w, c.y}, Color::Black()));
    Add(MakeOp(DrawOp::Fill, {0, c.y + c.h, frame->w, frame->h - c.y - c.h}, Color::Black()));
    Add(MakeOp(DrawOp::Fill, {0, c.y, c.x, c.h}, Color::Black()));
    Add(MakeOp(DrawOp::Fill, {c.x + c.w, c.y, frame->w - c.x - c.w, c.h}, Color::Black()));
    Add(MakeOp(DrawOp::Fill, c, background));

    // Tints are noted as the walk meets each button (NoteButtons), so buttons in culled
    // cells cost nothing.
    buttonTints.clear();
    pressed = nullptr;
    engine::Input& input = w.GetInput();
    if (input.PointerHeld() && !w.Pointer().Dragging())
        pressed = engine::PointerDispatcher::ButtonAt(w, input.PointerPosition());

    caretLabel = nullptr;
    if (engine::InputField* field = w.Pointer().FocusedField()) {
        // Half a second on, half off, on the frame clock so headless shots repeat.
        if (std::fmod(w.Clock().seconds, 1.0) < 0.5) caretLabel = field->TextComponent().Get();
    }
}

// Paints the list in order, leaving out ops that a later opaque one hides completely. Needs the
// bars at the front, as Prepare puts them.
void SurfaceRenderer::Impl::Execute() {
    PixelCanvas canvas(frame);
    constexpr size_t kBars = 4;  // the first ops: drawn over the whole frame
    // Whatever lies under the last opaque op covering the whole content is never seen (a
    // full-screen background hides the camera colour; an opaque panel hides the scene).
    size_t first = kBars;
    // Searches from the end for the topmost full cover; the test comes before the decrement, so
    // index 5 is the last one tried. If op 6 of 8 is an opaque full-screen panel, first becomes 6:
    // the bars, the panel and op 7 are painted, while ops 4 and 5 are skipped. With no cover,
    // first stays 4, the background.
    for (size_t i = ops.size(); i-- > kBars + 1;) {
        const DrawOp& op = ops[i];
        // Intersecting with the op's own clip keeps a large picture inside a smaller mask from
        // counting as a cover.
        bool covers = op.rect.Intersect(op.clip) == contentArea && op.color.a >= 1.0f;
        if (covers && (op.kind == DrawOp::Fill ||
                       (op.kind == DrawOp::Picture && op.picture->opaque && !op.from.Empty()))) {
            first = i;
            break;
        }
    }
    for (size_t i = 0; i < ops.size(); ++i) {
        if (i >= kBars && i < first) continue;
        const DrawOp& op = ops[i];
        canvas.SetClip(i < kBars ? PixelRect{0, 0, frame->w, frame->h} : op.clip);
        switch (op.kind) {
            case DrawOp::Fill:
                canvas.Fill(op.rect, op.color);
                break;
            case DrawOp::Picture:
                canvas.Blit(op.picture->surface, op.from, op.rect, op.color, op.picture->opaque,
                            op.flipX, op.flipY);
                break;
            case DrawOp::Missing:
                // Only the alpha of the op's colour is used, so a placeholder fades with its
                // object but keeps its own hue.
                canvas.Fill(op.rect, {kPlaceholderFill.r, kPlaceholderFill.g, kPlaceholderFill.b,
                                      kPlaceholderFill.a * op.color.a});
                canvas.CrossedBox(
                    op.rect,
                    {kPlaceholderLine.r, kPlaceholderLine.g, kPlaceholderLine.b, op.color.a},
                    std::max(1, Edge(2 * scale)));
                break;
            case DrawOp::Text: {
                // Draw returns where the text ended, and the caret goes there.
                TextRenderer::Caret end =
                    text.Draw(canvas, *op.text, op.pixelSize, op.rect, op.alignment, op.color);
                if (!op.caret) break;
                // The caret stays inside the label's rectangle. An empty rectangle belongs to a
                // label without a set area, and intersecting with it would hide the caret.
                if (!op.rect.Empty()) canvas.SetClip(op.clip.Intersect(op.rect));
                canvas.Fill({end.x, end.y, std::max(1, Edge(kCaretWidth * scale)), end.height},
                            op.color);
                break;
            }
            case DrawOp::Disc:
                canvas.Disc(op.x, op.y, op.radius, op.color);
                break;
        }
    }
}

// The graphic's own colour times the button factor, if one was noted. A factor of 0.78 darkens a
// channel of 0.5 to 0.39.
Color SurfaceRenderer::Impl::Tinted(const engine::Graphic& graphic) const {
    Color c = graphic.DrawColor();
    if (auto it = buttonTints.find(&graphic); it != buttonTints.end()) c = Multiply(c, it->second);
    return c;
}

// Records tints for the graphics that this object's buttons target. The disabled colour wins over
// the pressed one, and an ordinary button adds no entry.
void SurfaceRenderer::Impl::NoteButtons(const engine::SceneObject& object) {
    for (const auto& component : object.Components()) {
        auto* button = dynamic_cast<const engine::Button*>(component.get());
        if (!button || button->IsDestroying()) continue;
        engine::Graphic* target = button->TargetGraphic().Get();
        if (!target) continue;
        if (!button->IsInteractable())
            buttonTints[target] = button->DisabledColor();
        else if (button == pressed)
            buttonTints[target] = kPressedTint;
    }
}

// Adds the ops of one object and then its subtree. An object that is inactive, being destroyed or
// left out takes its whole subtree with it.
void SurfaceRenderer::Impl::CollectObject(const engine::SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroying() || leftOut.contains(&object)) return;
    // Comes before the object's own pictures, because Tinted looks up a tint at the moment a
    // picture is collected: a button on the same object as its graphic has to be noted first.
    NoteButtons(object);
    bool flipX = false, flipY = false;
    PixelRect rect = RectOf(object, flipX, flipY);
    // Saved for the end of the subtree, so that a mask here does not cut the siblings that follow.
    const PixelRect outer = clip;
    const bool outerClipped = clipped;
    // A mask cuts its own pictures too: they lie in its rectangle anyway.
    if (engine::RectMask::Clips(object)) {
        // Intersecting, not replacing, makes nested masks cut each other: an inner mask can only
        // narrow the area.
        clip = clip.Intersect(rect);
        clipped = true;
    }
    bool hasTrack = false;
    // One pass for pictures and text, a second for sliders and particles. The first also finds out
    // whether the object has a picture that serves as the slider's track.
    for (const auto& component : object.Components()) {
        if (component->IsDestroying() || !component->Enabled()) continue;
        if (auto* image = dynamic_cast<const engine::Image*>(component.get())) {
            CollectImage(*image, rect, flipX, flipY);
            hasTrack = true;
        } else if (auto* raw = dynamic_cast<const engine::RawImage*>(component.get())) {
            CollectRawImage(*raw, rect, flipX, flipY);
            hasTrack = true;
        } else if (auto* label = dynamic_cast<const engine::TextLabel*>(component.get())) {
            CollectLabel(*label, rect);
        }
    }
    // Fills and particles go over the object's own pictures, whatever the component order.
    for (const auto& component : object.Components()) {
        if (component->IsDestroying() || !component->Enabled()) continue;
        if (auto* slider = dynamic_cast<const engine::Slider*>(component.get()))
            CollectSlider(*slider, rect, hasTrack);
        else if (auto* effect = dynamic_cast<const engine::ParticleEffect*>(component.get()))
            CollectParticles(*effect);
    }
    CollectChildren(object);
    clip = outer;
    clipped = outerClipped;
}

void SurfaceRenderer::Impl::CollectChildren(const engine::SceneObject& object) {
    if (!clipped) {
        for (const auto& child : object.Children()) CollectObject(*child);
        return;
    }
    // Under a mask a list may hold thousands of cells: each child's rectangle comes from
    // its parent's placement in a few operations, and one wholly outside the cut is skipped
    // with its subtree, before any of its components is looked at.
    const Vec2 at = object.WorldPosition();
    // Hides the member of the same name: here it is the parent's world scale, while ToPixels still
    // applies pixels per world unit.
    const Vec2 scale = object.WorldScale();
    for (const auto& child : object.Children()) {
        Vec2 size = child->Size();
        // A child without an area has no rectangle to test, yet its own children may be visible,
        // so it is walked anyway.
        if (size.x != 0 && size.y != 0) {
            Vec2 s = scale * child->LocalScale();
            Vec2 p = at + scale * child->LocalPosition();
            // The rectangle is centred on the child's position. A parent at {100, 0} with scale 2
            // and a 30 x 20 child at local {10, 5} with scale 1 give the centre {120, 10}, the
            // size 60 x 40 and the corner {90, -10}.
            float w = size.x * s.x, h = size.y * s.y;
            bool flipX = false, flipY = false;
            PixelRect r = ToPixels({p.x - w / 2, p.y - h / 2, w, h}, flipX, flipY);
            if (r.Intersect(clip).Empty()) continue;
        }
        CollectObject(*child);
    }
}

// Shared end of the image and raw image paths: adds a Picture op, or a Missing one if the cache
// has no entry for the texture. Transparent or empty pictures are dropped before the cache is
// asked.
void SurfaceRenderer::Impl::CollectPicture(const engine::Graphic& graphic,
                                           const std::shared_ptr<const engine::Texture>& texture,
                                           PixelRect from, PixelRect rect, bool flipX, bool flipY,
                                           bool wholeTexture) {
    Color color = Tinted(graphic);
    if (color.a <= 0.0f || rect.Empty()) return;
    const TextureCache::Entry* entry = textures.Find(texture);
    if (!entry) {
        Add(MakeOp(DrawOp::Missing, rect, color));
        // insert reports true only the first time an object is seen, so a missing picture logs one
        // line per object rather than one per frame.
        if (reportedMissing.insert(graphic.Owner().InstanceId()).second)
            engine::Log::Error("Renderer: " + graphic.Owner().Path() + ": picture '" +
                               (texture ? texture->Name() : std::string()) +
                               "' has no pixels; drawn as a crossed box");
        return;
    }
    // Raw images leave from empty, since the texture's size is only read once the cache has found
    // it.
    if (wholeTexture) from = {0, 0, texture->Width(), texture->Height()};
    // Keeps the texture alive while the op points at its cache entry; if the frame is painted, the
    // list becomes held.
    holding.push_back(texture);
    DrawOp op = MakeOp(DrawOp::Picture, rect, color);
    op.flipX = flipX;
    op.flipY = flipY;
    op.from = from;
    op.picture = entry;
    Add(op);
}

// Draws the sprite's part of its texture. An image without a sprite becomes a plain rectangle in
// its colour, except for a SpriteRenderer, which draws nothing.
void SurfaceRenderer::Impl::CollectImage(const engine::Image& image, PixelRect rect, bool flipX,
                                         bool flipY) {
    const auto& sprite = image.GetSprite();
    if (!sprite) {
        // A picture layer waiting for its picture leaves a gap.
        if (!dynamic_cast<const engine::SpriteRenderer*>(&image))
            Add(MakeOp(DrawOp::Fill, rect, Tinted(image)));
        return;
    }
    const auto& texture = sprite->GetTexture();
    // Sprite rectangles count from the texture's bottom-left, y up; surfaces from the top.
    engine::Rect r = sprite->TextureRect();
    // In a texture 256 high, a sprite with y 200 and height 40 covers surface rows 256 - 240 = 16
    // up to 256 - 200 = 56, so top is 16 and the height 40.
    float h = texture ? static_cast<float>(texture->Height()) : 0.0f;
    int x0 = Edge(r.x), x1 = Edge(r.x + r.width);
    int top = Edge(h - (r.y + r.height)), bottom = Edge(h - r.y);
    CollectPicture(image, texture, {x0, top, x1 - x0, bottom - top}, rect, flipX, flipY, false);
}

void SurfaceRenderer::Impl::CollectRawImage(const engine::RawImage& raw, PixelRect rect, bool flipX,
                                            bool flipY) {
    if (!raw.GetTexture()) {
        Add(MakeOp(DrawOp::Fill, rect, Tinted(raw)));
        return;
    }
    CollectPicture(raw, raw.GetTexture(), {}, rect, flipX, flipY, true);
}

void SurfaceRenderer::Impl::CollectLabel(const engine::TextLabel& label, PixelRect rect) {
    // An empty label is still collected while it holds the caret, so that a focused field without
    // text shows one.
    bool caret = &label == caretLabel;
    if (label.Text().empty() && !caret) return;
    // Text grows and shrinks with its object (a dialog popping in scales its texts too); a
    // rectangle squeezed to nothing by its scale hides the text rather than unbounding it.
    Vec2 area = label.Owner().Size();
    if ((area.x != 0 && area.y != 0) && rect.Empty()) return;
    // Font size 24 at 1.5 pixels per unit on an object scaled to 0.5 gives 18 pixels. fabs keeps
    // the size positive for a label with a negative scale.
    float pixels =
        static_cast<float>(label.FontSize()) * scale * std::fabs(label.Owner().WorldScale().y);
    // Written as a negated test so that NaN is rejected along with sizes that would round to
    // nothing.
    if (!(pixels >= 0.5f)) return;
    DrawOp op = MakeOp(DrawOp::Text, rect, Tinted(label));
    op.caret = caret;
    op.alignment = label.Alignment();
    op.pixelSize = std::max(1, Edge(pixels));
    // Points at the label's own string without copying it, so the label must not change before
    // Render has finished.
    op.text = &label.Text();
    Add(op);
}

// Adds, back to front, the plain track if needed, the fill, the ring and the knob, all faded by
// the canvas group's alpha.
void SurfaceRenderer::Impl::CollectSlider(const engine::Slider& slider, PixelRect rect,
                                          bool hasTrack) {
    float alpha = engine::CanvasGroup::EffectiveAlpha(slider.Owner());
    // An authored track (an Image on the slider) is drawn already; otherwise a plain one.
    if (!hasTrack)
        Add(MakeOp(DrawOp::Fill, rect,
                   {kSliderTrack.r, kSliderTrack.g, kSliderTrack.b, kSliderTrack.a * alpha}));
    Color fill = kSliderFill;
    fill.a *= alpha;
    float v = std::clamp(slider.NormalizedValue(), 0.0f, 1.0f);
    // std::clamp returns NaN unchanged, and it would spread into the knob's position.
    if (!(v >= 0.0f)) v = 0.0f;  // NaN
    // The knob the player drags: a white disc ringed in the fill colour at the value. Its
    // centre travels a track shortened by its radius at each end, so at 0 and 1 it stays
    // within the track; the fill reaches its centre.
    const float radius =
        std::min(static_cast<float>(rect.h) * 0.75f, static_cast<float>(rect.w) * 0.5f);
    // For a rectangle with x 100, width 200 and height 20, radius is 15 and travel 170. The value
    // 0.5 puts the centre at 100 + 15 + 85 = 200, so the fill is 100 pixels wide; the value 1 puts
    // it at 285, with the ring ending exactly at 300.
    const float travel = std::max(0.0f, static_cast<float>(rect.w) - 2.0f * radius);
    const float centre = static_cast<float>(rect.x) + radius + travel * v;
    const int filled = Edge(centre) - rect.x;
    if (filled > 0) Add(MakeOp(DrawOp::Fill, {rect.x, rect.y, filled, rect.h}, fill));
    DrawOp ring = MakeOp(DrawOp::Disc, {}, fill);
    ring.x = centre;
    ring.y = static_cast<float>(rect.y) + static_cast<float>(rect.h) * 0.5f;
    ring.radius = radius;
    Add(ring);
    // Copies the ring's centre; being added after the ring, the smaller disc leaves a rim of the
    // fill colour visible.
    DrawOp knob = ring;
    knob.color = {1.0f, 1.0f, 1.0f, alpha};
    knob.radius = static_cast<float>(rect.h) * 0.55f;
    Add(knob);
}

// Adds one disc for each particle, coloured by the Graphic on the same object or, without one,
// white with the canvas group's alpha.
void SurfaceRenderer::Impl::CollectParticles(const engine::ParticleEffect& effect) {
    if (effect.Particles().empty()) return;
    Color color = Color::White();
    if (auto* g = effect.Owner().GetComponent<engine::Graphic>())
        color = g->DrawColor();
    else
        color.a = engine::CanvasGroup::EffectiveAlpha(effect.Owner());
    float life = effect.Lifetime();
    // At least one pixel, so that dots stay visible on a small surface.
    float radius = std::max(1.0f, kParticleRadius * scale);
    for (const engine::Particle& p : effect.Particles()) {
        // An age of 0.5 in a lifetime of 2 leaves 0.75 of the alpha. A lifetime of zero or less
        // skips the division and the dots do not fade.
        Color c = color;
        // Dots fade out over their lifetime.
        if (life > 0) c.a *= std::clamp(1.0f - p.age / life, 0.0f, 1.0f);
        Vec2 at = ToPixels(p.position);
        DrawOp op = MakeOp(DrawOp::Disc, {}, c);
        op.x = at.x;
        op.y = at.y;
        op.radius = radius;
        Add(op);
    }
}

SurfaceRenderer::SurfaceRenderer(fs::path fontPath)
    : impl_(std::make_unique<Impl>(fontPath.empty() ? DefaultFontPath() : std::move(fontPath))) {}

SurfaceRenderer::~SurfaceRenderer() = default;

// Tries fixed paths first and then asks fontconfig; the path is empty if neither finds a font. The
// search runs once per process, on the first call, so a font installed later is not noticed.
fs::path SurfaceRenderer::DefaultFontPath() {
    static const fs::path found = [] {
        static constexpr std::array<const char*, 4> kPlaces = {
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
            "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
        };
        std::error_code ec;
        for (const char* place : kPlaces)
            if (fs::is_regular_file(place, ec)) return fs::path(place);
        // fc-match always answers with some font; only a CJK one will do.
        fs::path answer;
        // The format prints the path without a newline, so the output can be used untrimmed. If
        // the command fails, it prints nothing and the answer stays empty.
        if (std::FILE* pipe =
                popen("fc-match -f '%{file}' 'Noto Sans CJK JP:lang=ja' 2>/dev/null", "r")) {
            std::string out;
            char buffer[512];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
            pclose(pipe);
            if (out.find("CJK") != std::string::npos && fs::is_regular_file(out, ec)) answer = out;
        }
        return answer;
    }();
    return found;
}

// Replaces the whole set; an empty list leaves nothing out. The pointers are kept until the next
// call, so callers should clear them before the objects can go away.
void SurfaceRenderer::SetLeftOut(std::vector<const engine::SceneObject*> objects) {
    impl_->leftOut = {objects.begin(), objects.end()};
}

// Tells whether the hash comparison in Render led to a repaint; false before the first one.
bool SurfaceRenderer::LastFrameChanged() const {
    return impl_->changed;
}

bool SurfaceRenderer::HasFont() const {
    return impl_->fonts.Ok();
}

// The returned surface stays owned by the renderer: callers must not free it, and a later call may
// repaint or replace it.
SDL_Surface* SurfaceRenderer::Render(engine::World& world, int width, int height) {
    return impl_->Render(world, width, height);
}

// Returns false without a log line of its own when rendering fails, as Render has already logged
// the reason.
bool SurfaceRenderer::SavePng(engine::World& world, int width, int height, const fs::path& file) {
    SDL_Surface* frame = Render(world, width, height);
    if (!frame) return false;
    return WritePng(frame, file);
}

// Works for a surface from elsewhere too; a null one is reported by PngWriter and logged here.
bool SurfaceRenderer::WritePng(SDL_Surface* surface, const fs::path& file) {
    std::string error;
    if (PngWriter::Write(surface, file, error)) return true;
    engine::Log::Error("Screenshot " + error);
    return false;
}

}  // namespace app
