/*
 * Starts the fade-out when the dialog begins closing, if it has an Animator.
 */
#include "game/dialogs/FadingDialog.h"

namespace Scripts::UI {

void FadingDialog::OnClosing() {
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(FadeOutTrigger);
}

}  // namespace Scripts::UI
