#pragma once
// Draws the loaded scenes' UI tree into an SDL surface: the one renderer of both hosts. The
// desktop window presents the surface it drew; headless runs draw only for a screenshot.
//
//   app::SurfaceRenderer renderer(app::SurfaceRenderer::DefaultFontPath());
//   SDL_Surface* frame = renderer.Render(world, 720, 1280);   // owned by the renderer
//   renderer.SavePng(world, 720, 1280, "shot.png");            // renders, then writes
//
// What is drawn, back to front in scene order (roots in load order, children after their
// parent, in child order): active objects' enabled Image (sprite, or its colour as a plain
// rectangle; a SpriteRenderer without one draws nothing), RawImage and TextLabel components in
// their WorldRect, tinted by Graphic::DrawColor (CanvasGroup alpha and animator tracks are already
// in the objects); buttons darker while pressed and greyed while not interactable; input fields
// with their text or placeholder and a caret while focused; sliders as track and fill; particles as
// small discs. A RectMask cuts everything below it to its rectangle, and a sized object
// below one that lies wholly outside the cut is skipped with its subtree before its
// components are looked at, so a long list costs about what its visible cells cost. A
// button's pressed and disabled tints are noted when the walk reaches the button's object,
// so they reach its target graphic when that is on the object or below it. The main Camera
// (its reference size, background colour and letterbox) maps the world to the surface;
// without one the reference screen is fitted as Camera does.
// Text: Noto Sans CJK JP through SDL2_ttf, wrapped to the rectangle at any code point (CJK
// has no spaces), with the label's alignment and size scaled with the picture; lines beyond
// the rectangle's height are left out and the last one shown ends in "…", and a character
// the font lacks is a hollow box (TextRenderer, FontCache). A missing font or picture gives
// one log line and a visible placeholder (a crossed box), never a crash.
// Not supported: rotation, masks shaped by a picture, rich text, text outlines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace app {

class SurfaceRenderer {
public:
    // The font file to use; found once by DefaultFontPath when empty.
    explicit SurfaceRenderer(std::filesystem::path fontPath = {});
    ~SurfaceRenderer();
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;

    // Noto Sans CJK JP from the usual Debian places (fonts-noto-cjk), or fc-match's answer;
    // empty when none is found.
    static std::filesystem::path DefaultFontPath();
    bool HasFont() const;

    // Draws one frame at width × height pixels (ARGB8888); the surface stays valid until the
    // next Render or the renderer's end. Null only if SDL cannot make a surface.
    SDL_Surface* Render(engine::World& world, int width, int height);
    // False when the last Render found exactly what the frame before drew and left the
    // surface as it was (a host may then skip presenting it).
    bool LastFrameChanged() const;
    // Render, then write a PNG; false (one log line) when the file cannot be written.
    bool SavePng(engine::World& world, int width, int height, const std::filesystem::path& file);
    static bool WritePng(SDL_Surface* surface, const std::filesystem::path& file);
    // Objects the following renders leave out with their children (a thumbnail without the
    // menu); compared by address only, so a freed one is never dereferenced.
    void SetLeftOut(std::vector<const engine::SceneObject*> objects);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
