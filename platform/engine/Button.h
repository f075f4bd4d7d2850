#pragma once
// A pressable widget: a stream of presses, an interactable flag and the graphic a host
// tints while the button cannot be pressed.
//
//   button.OnClick().Subscribe([this](rx::Unit) { Close(); }).AddTo(*this);
//   button.SetInteractable(false);       // presses are refused until it is set again
//
// Presses come from PointerDispatcher (down and up on the button, frame step 1) or from a
// driver script calling Press(). A press is delivered only while the button is
// interactable (its own flag and every CanvasGroup above it) and active and enabled.
// The target graphic defaults to a Graphic on the button's own object.
// Not supported: hover and pressed-state tints, keyboard or controller navigation.
#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Vec2.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Unit.h"

namespace engine {

class Button : public Component {
public:
    rx::Observable<rx::Unit> OnClick() const { return clicked_.AsObservable(); }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // The own flag, every CanvasGroup above, and active and enabled.
    bool IsInteractable() const;

    // Delivers one press to the subscribers; false (and nothing delivered) when the button
    // is not interactable.
    bool Press();

    const Handle<Graphic>& TargetGraphic() const { return targetGraphic_; }
    void SetTargetGraphic(Handle<Graphic> graphic) { targetGraphic_ = graphic; }
    // The tint a host multiplies the target graphic by while the button is not interactable.
    Color DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(Color color) { disabledColor_ = color; }

protected:
    void Awake() override;

private:
    rx::Subject<rx::Unit> clicked_;
    bool interactable_ = true;
    Handle<Graphic> targetGraphic_;
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace engine
