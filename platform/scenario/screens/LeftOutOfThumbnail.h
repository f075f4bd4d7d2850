#pragma once
// Marks an object (the quick menu, a pop-up) that save-slot thumbnails leave out, with its
// children: the picture shows the story, not the buttons over it.
//
//   { "name": "QuickMenu", "components": [{ "type": "LeftOutOfThumbnail" }] }
//
// Not supported: leaving out only some of an object's children (mark them instead).
#include "platform/engine/Component.h"

namespace scenario {

class LeftOutOfThumbnail : public engine::Component {};

}  // namespace scenario
