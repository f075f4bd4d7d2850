#include "platform/scenario/screens/ScreenEvent.h"

namespace scenario {

void ScreenEvent::AddListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void ScreenEvent::RemoveAllListeners() {
    listeners_.clear();
}

void ScreenEvent::Invoke() {
    // A copy: a listener may replace the listeners (a chapter load does) while we run them.
    std::vector<std::function<void()>> now = listeners_;
    for (auto& listener : now) listener();
}

}  // namespace scenario
