#pragma once
// The screens below one object (usually the ScenarioUi root): finds them by name and knows
// which one was opened last and is still open.
//
//   auto& screens = uiRoot.AddComponent<scenario::ScreenManager>();
//   if (ScreenView* title = screens.Find("TitleScreen")) title->Open();
//   ScreenView* now = screens.Current();
//
// Screens tell the nearest ScreenManager above them when they open; a closed or destroyed
// screen is skipped, so Current() falls back to the screen opened before it.
// Not supported: screens outside the manager's subtree.
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class ScreenManager : public engine::Component {
public:
    // The screen named `name` (see ScreenView::ScreenName) in the subtree, open or not.
    ScreenView* Find(std::string_view name) const;
    std::vector<ScreenView*> Screens() const;
    // The first screen of type T in the subtree, open or not; null when there is none.
    template <class T>
    T* First() const {
        for (ScreenView* screen : Screens())
            if (auto* t = dynamic_cast<T*>(screen)) return t;
        return nullptr;
    }
    // The screen opened last that is still open, or null.
    ScreenView* Current() const;

    // Called by ScreenView::Open.
    void NoteOpened(ScreenView& screen);

private:
    std::vector<engine::Handle<ScreenView>> opened_;  // in the order they last opened
};

}  // namespace scenario
