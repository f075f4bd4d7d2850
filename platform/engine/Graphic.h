#pragma once
// What the widgets that draw something share: a colour and whether the pointer can hit it.
// TextLabel, Image and RawImage derive from it; hosts draw them, PointerDispatcher hits
// them.
//
//   image.SetColor({1, 1, 1, 0.5f});     // half transparent, before CanvasGroup alpha
//   label.SetRaycastTarget(false);       // the pointer passes through to what is below
//
// The rectangle a graphic covers is its object's WorldRect (size × world scale around its
// position). Not supported: materials, masks, hit tests on the picture's transparency.
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace engine {

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // The colour a host draws: this colour with its alpha multiplied by the CanvasGroups
    // above it.
    Color DrawColor() const;

protected:
    Graphic() = default;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace engine
