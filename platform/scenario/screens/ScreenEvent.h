#pragma once
// A screen's event whose listeners the game replaces as a whole (the download screens'
// close event: each chapter load removes the listeners of the previous one and adds its own).
//
//   wait.OnClosed().RemoveAllListeners();
//   wait.OnClosed().AddListener([this] { mainGame->Open(); });
//
// Invoke runs the listeners present when it starts; one added or removed by a listener
// takes effect from the next Invoke. Not supported: removing a single listener.
#include <functional>
#include <vector>

namespace scenario {

class ScreenEvent {
public:
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    size_t ListenerCount() const { return listeners_.size(); }
    void Invoke();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace scenario
