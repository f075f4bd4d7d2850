/*
 * Keeps the message windows in a deque and moves the shown page along when the current one
 * changes. The default window is created first and stays at the front, which Reset relies on.
 */
#include "platform/scenario/runtime/MessageWindowManager.h"

namespace scenario {

MessageWindowManager::MessageWindowManager() {
    windows_.emplace_back(std::string(kDefaultName));
    current_ = &windows_.front();
}

MessageWindow* MessageWindowManager::Find(std::string_view name) {
    for (MessageWindow& w : windows_)
        if (w.Name() == name) return &w;
    return nullptr;
}

MessageWindow& MessageWindowManager::ChangeCurrent(std::string_view name) {
    MessageWindow* w = Find(name);
    // Growing a deque at its end moves no element, so current_ stays valid.
    if (!w) w = &windows_.emplace_back(std::string(name));
    // Without this test, switching to the current window would clear its own page. The text area
    // isn't carried over, since each window has its own box.
    if (w != current_) {
        // The page goes on in the new window; the old one keeps nothing on screen.
        w->SetNameText(current_->NameText());
        w->SetText(current_->Text());
        w->SetVisible(current_->IsVisible());
        current_->Clear();
        current_ = w;
    }
    return *w;
}

void MessageWindowManager::Reset() {
    for (MessageWindow& w : windows_) w.Clear();
    current_ = &windows_.front();
}

}  // namespace scenario
