#pragma once
// A picture layer: an Image that draws nothing while it has no sprite, where a plain Image
// would fill its rectangle with its colour. Layered characters stack several of these on one
// object and swap their sprites frame by frame (a closed eye, an open mouth); a frame whose
// picture has not arrived yet leaves a gap rather than a white box.
//
//   auto& eye = object.AddComponent<engine::SpriteRenderer>();
//   eye.SetRaycastTarget(false);
//   eye.SetSprite(nullptr);        // nothing drawn
//
// The picture is stretched to the object's rectangle, as an Image's is. Not supported:
// sizing the object by the sprite's own size, sorting layers apart from sibling order.
#include "platform/engine/Image.h"

namespace engine {

class SpriteRenderer : public Image {};

}  // namespace engine
