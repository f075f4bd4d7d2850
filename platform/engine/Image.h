#pragma once
// A sprite drawn in its object's rectangle, tinted by a colour. Whether it shows is the
// component's enabled flag: avatar layers stay disabled until their picture has loaded.
//
//   image.SetEnabled(false);
//   image.SetSprite(engine::Sprite::Whole(texture));
//   image.SetEnabled(true);
//
// An image without a sprite draws its colour as a plain rectangle (panels, blockers).
// Not supported: sliced, tiled or filled drawing, keeping the sprite's aspect.
#include <memory>

#include "platform/engine/Graphic.h"
#include "platform/engine/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

private:
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine
