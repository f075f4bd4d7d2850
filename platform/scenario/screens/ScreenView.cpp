/*
 * Opens and closes a screen in a fixed order: the object's active state and the open flag change
 * first, then the hook runs, and the stream publishes last.
 */
#include "platform/scenario/screens/ScreenView.h"

#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace scenario {

void ScreenView::Open(ScreenView* opener) {
    // A screen cannot return to itself: Back() would only close it.
    prev_ = opener == this ? nullptr : opener;
    Show();
}

void ScreenView::Show() {
    Owner().SetActive(true);
    open_ = true;
    if (auto* manager = Owner().GetComponentInParent<ScreenManager>()) manager->NoteOpened(*this);
    OnOpenScreen();
    opened_.OnNext(this);
}

void ScreenView::Close() {
    if (!open_) return;
    // Cleared before the hook and the stream run, so a Close called from either returns at once.
    open_ = false;
    Owner().SetActive(false);
    OnCloseScreen();
    closed_.OnNext(this);
}

void ScreenView::Back() {
    engine::Handle<ScreenView> prev = prev_;
    Close();
    // Show rather than Open, because Open would overwrite the opener's own prev_.
    if (ScreenView* p = prev.Get(); p && !p->IsDestroying()) p->Show();
}

std::string ScreenView::ScreenName() const {
    return std::string(engine::Template::WithoutCloneSuffix(Owner().Name()));
}

}  // namespace scenario
