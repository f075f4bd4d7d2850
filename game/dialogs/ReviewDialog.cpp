/*
 * Shows the review request unless the game is already reviewed, and closes it shortly after a
 * press. The cache's Show is given Present as its callback, which subscribes to both press
 * streams; a press first disables its button and then reaches Close.
 */
#include "game/dialogs/ReviewDialog.h"

#include "game/social/ReviewButton.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace Scripts::UI {

namespace {

DialogTemplateCache& ReviewCache() {
    static DialogTemplateCache cache =
        DialogTemplateCache::Of<ReviewDialog>(ReviewDialog::TemplatePath, "ReviewDialog");
    return cache;
}

// The lock sits in Do, so it runs before the subscriber sees the press. The handle is looked up
// again at each press because the button may be gone by then; a missing button gives an empty
// Observable.
rx::Observable<rx::Unit> LockingPresses(const engine::Handle<DialogButton>& pressed) {
    DialogButton* button = pressed.Get();
    engine::Button* widget = button ? button->Button() : nullptr;
    if (!widget) return {};
    return widget->OnClick().Do([pressed](rx::Unit) {
        if (DialogButton* b = pressed.Get())
            if (engine::Button* w = b->Button()) w->SetInteractable(false);
    });
}

}  // namespace

rx::Observable<ReviewDialog*> ReviewDialog::ShowAsObservable(engine::SceneObject& parent) {
    if (SNS::ReviewButton::IsReviewed())
        return rx::Observable<ReviewDialog*>(
            [](std::shared_ptr<rx::Observer<ReviewDialog*>> observer) {
                // No value is sent, so a caller that must go on needs a completion handler.
                observer->OnCompleted();
                return rx::Subscription::Empty();
            });
    return ReviewCache().Show<ReviewDialog>(parent, [](ReviewDialog& dialog) { dialog.Present(); });
}

rx::Observable<rx::Unit> ReviewDialog::OnClickYesAsObservable() const {
    return LockingPresses(_btnYes);
}

rx::Observable<rx::Unit> ReviewDialog::OnClickNoAsObservable() const {
    return LockingPresses(_btnNo);
}

void ReviewDialog::Present() {
    // Before any caller subscribes: the destruction is scheduled first on a press.
    for (const rx::Observable<rx::Unit>& presses :
         {OnClickYesAsObservable(), OnClickNoAsObservable()})
        presses
            .Subscribe([self = engine::Handle<ReviewDialog>(this)](rx::Unit) {
                if (ReviewDialog* dialog = self.Get()) dialog->Close();
            })
            .AddTo(*this);
}

void ReviewDialog::Close() {
    // The other button stays pressable during the delay; this flag keeps its press from scheduling
    // a second destruction.
    if (closing_) return;
    closing_ = true;
    GetWorld().Destroy(Owner(), DestroyDelaySeconds);
}

void ReviewDialog::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ReviewDialog>("ReviewDialog")
        .Field("_btnYes", &ReviewDialog::_btnYes)
        .Field("_btnNo", &ReviewDialog::_btnNo);
}

}  // namespace Scripts::UI
