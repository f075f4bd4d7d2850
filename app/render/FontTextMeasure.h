#pragma once
// The text measure the hosts install: the renderer's font (its own FontCache on the same
// file, so the same advances and line metrics) at the scale the frame is drawn at, so that a
// page split or a grown button agrees with what TextRenderer then draws.
//
//   app::FontTextMeasure measure(app::SurfaceRenderer::DefaultFontPath());
//   measure.SetScale(720.0f / 750.0f);    // the drawing's pixels per reference unit
//   engine::Installed<engine::TextMeasure> installed(world, measure);
//
// Without a usable font it measures as FontCache then draws: nominal advances. Not supported:
// a scale change re-splitting a page already shown.
#include <filesystem>

#include "app/render/FontCache.h"
#include "platform/engine/TextMeasure.h"

namespace app {

class FontTextMeasure : public engine::TextMeasure {
public:
    explicit FontTextMeasure(std::filesystem::path fontPath) : fonts_(std::move(fontPath)) {}

    void SetScale(float pixelsPerUnit) {
        if (pixelsPerUnit > 0.0f) scale_ = pixelsPerUnit;
    }
    // The scale a frame of `width` × `height` pixels draws the reference screen at.
    static float ScaleFor(float width, float height);

protected:
    float Scale() override { return scale_; }
    int Advance(int pixelSize, char32_t c) override { return fonts_.GlyphOf(pixelSize, c).advance; }
    Metrics MetricsOf(int pixelSize) override {
        FontCache::Metrics m = fonts_.MetricsOf(pixelSize);
        return {m.height, m.lineSkip};
    }

private:
    FontCache fonts_;
    float scale_ = 1.0f;
};

}  // namespace app
