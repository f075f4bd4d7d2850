#pragma once
// A whole texture drawn in its object's rectangle, without making a sprite of it (gallery
// stills, screenshots).
//
//   still.SetTexture(loaded);
//
// Not supported: a sub-rectangle of the texture (use an Image with a Sprite).
#include <memory>

#include "platform/engine/Graphic.h"
#include "platform/engine/Texture.h"

namespace engine {

class RawImage : public Graphic {
public:
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture) { texture_ = std::move(texture); }

private:
    std::shared_ptr<const Texture> texture_;
};

}  // namespace engine
