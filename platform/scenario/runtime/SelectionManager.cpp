/*
 * Drops the set before telling anyone of the choice.
 */
#include "platform/scenario/runtime/SelectionManager.h"

namespace scenario {

bool SelectionManager::Choose(size_t index) {
    if (!showing_ || index >= choices_.size()) return false;
    // Moved out first because Reset() clears the list; subscribers and the jump then find no old
    // choices.
    SelectionChoice choice = std::move(choices_[index]);
    Reset();
    chosen_.OnNext(choice);
    if (jump_) jump_(choice.label);
    return true;
}

void SelectionManager::Close() {
    Reset();
}

void SelectionManager::Show() {
    showing_ = true;
    shown_.OnNext(choices_);
}

void SelectionManager::Reset() {
    choices_.clear();
    showing_ = false;
}

}  // namespace scenario
