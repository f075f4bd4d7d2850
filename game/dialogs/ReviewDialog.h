#pragma once
// The review request: two buttons whose texts all come from the template; it is not shown
// at all once the player has reviewed the game.
//
//   Scripts::UI::ReviewDialog::ShowAsObservable(ui)
//       .Subscribe([this](Scripts::UI::ReviewDialog* dialog) {
//           dialog->OnClickNoAsObservable().Subscribe([this] { GoOn(); }).AddTo(*this);
//       },
//       nullptr, [this] { GoOnIfNotShown(); })
//       .AddTo(*this);
//
// When SNS::ReviewButton::IsReviewed() holds, the stream completes at once without a
// dialog. A press locks only the pressed button and closes the dialog 0.01 seconds later;
// what the buttons do beyond that (open the store, remember the review) is up to the
// ReviewButtons in the template.
// Not supported: hiding a button (both are always shown as the template has them).
#include "game/dialogs/DialogButton.h"
#include "game/dialogs/DialogTemplateCache.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"

namespace engine {
class ComponentRegistry;
}

namespace Scripts::UI {

class ReviewDialog : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Prefabs/DialogReview";
    static constexpr double DestroyDelaySeconds = 0.01;

    static rx::Observable<ReviewDialog*> ShowAsObservable(engine::SceneObject& parent);

    // One event per press; only the pressed button is made non-interactable first.
    rx::Observable<rx::Unit> OnClickYesAsObservable() const;
    rx::Observable<rx::Unit> OnClickNoAsObservable() const;

    // "ReviewDialog" with _btnYes and _btnNo.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<DialogButton> _btnYes;
    engine::Handle<DialogButton> _btnNo;

private:
    void Present();
    void Close();

    bool closing_ = false;
};

}  // namespace Scripts::UI
