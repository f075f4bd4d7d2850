#pragma once
// A rectangle of a shared texture with a pivot, as images and avatar layers show it.
//
//   auto sprite = engine::Sprite::Create(tex, {0, 0, 1010, 2048}, {0, 0});
//   sprite->PixelSize();   // {1010, 2048}
//   sprite->WorldSize();   // {10.1, 20.48} at the default 100 pixels per unit
//
// The rectangle is in texture pixels with its origin at the texture's bottom-left corner,
// y up (the pixel buffer itself is stored top row first: a host flips when it samples).
// The pivot is normalised, (0, 0) the rectangle's bottom-left, (1, 1) its top-right.
// Not supported: borders (nine-slicing), packing, rotation, changing a sprite once made.
#include <memory>

#include "platform/engine/Texture.h"
#include "platform/engine/Vec2.h"

namespace engine {

class Sprite {
    struct Key {};

public:
    static constexpr float DefaultPixelsPerUnit = 100.0f;

    // None, with an error line, when there is no texture, the rectangle is empty or leaves
    // the texture, the pivot is outside 0..1 or the density is not positive.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect,
                                                Vec2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = DefaultPixelsPerUnit);
    // The whole texture, pivot at the centre.
    static std::shared_ptr<const Sprite> Whole(std::shared_ptr<const Texture> texture);

    Sprite(Key, std::shared_ptr<const Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit);

    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    Rect TextureRect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 PixelSize() const { return {rect_.width, rect_.height}; }
    Vec2 WorldSize() const { return PixelSize() * (1.0f / pixelsPerUnit_); }

private:
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
