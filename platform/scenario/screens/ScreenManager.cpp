/*
 * Looks screens up afresh in the subtree on each call, and keeps a separate list of handles in
 * opening order that Current reads from the back.
 */
#include "platform/scenario/screens/ScreenManager.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace scenario {

ScreenView* ScreenManager::Find(std::string_view name) const {
    for (ScreenView* screen : Screens())
        if (screen->ScreenName() == name) return screen;
    return nullptr;
}

std::vector<ScreenView*> ScreenManager::Screens() const {
    return Owner().GetComponentsInChildren<ScreenView>(true);
}

ScreenView* ScreenManager::Current() const {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        if (ScreenView* s = it->Get(); s && !s->IsDestroying() && s->IsOpen()) return s;
    return nullptr;
}

void ScreenManager::NoteOpened(ScreenView& screen) {
    // A screen has one entry, at its latest opening: after A and B, opening A again leaves B, A.
    // Closed and destroyed screens are dropped here too.
    std::erase_if(opened_, [&](const engine::Handle<ScreenView>& h) {
        ScreenView* s = h.Get();
        return !s || s == &screen || !s->IsOpen();
    });
    opened_.emplace_back(screen);
}

}  // namespace scenario
