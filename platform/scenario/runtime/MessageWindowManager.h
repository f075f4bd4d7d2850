#pragma once
// The named message windows and which one pages go to ("MessageWindow" unless a scenario
// switches).
//
//   engine.MessageWindows().ChangeCurrent("Phone");   // later pages go to "Phone"
//   const MessageWindow& w = engine.MessageWindows().Current();
//
// Switching to a name not seen before creates that window. Windows are never removed, so
// references to them stay valid for the life of the engine.
#include <deque>
#include <string>
#include <string_view>

#include "platform/scenario/runtime/MessageWindow.h"

namespace scenario {

class MessageWindowManager {
public:
    static constexpr std::string_view kDefaultName = "MessageWindow";

    MessageWindowManager();

    MessageWindow& Current() { return *current_; }
    const MessageWindow& Current() const { return *current_; }
    MessageWindow* Find(std::string_view name);
    MessageWindow& ChangeCurrent(std::string_view name);
    const std::deque<MessageWindow>& Windows() const { return windows_; }
    // Every window emptied and hidden; the default one current again.
    void Reset();

private:
    std::deque<MessageWindow> windows_;
    MessageWindow* current_;
};

}  // namespace scenario
