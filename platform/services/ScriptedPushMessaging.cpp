/*
 * Passes tokens and messages straight to the registered callbacks, and stores whichever arrives
 * before its callback does.
 */
#include "platform/services/ScriptedPushMessaging.h"

#include <utility>

namespace services {

void ScriptedPushMessaging::Initialize(TokenCallback onToken) {
    onToken_ = std::move(onToken);
    if (onToken_ && !token_.empty()) onToken_(token_);
}

void ScriptedPushMessaging::OnMessageReceived(MessageListener listener) {
    if (!listener) return;
    listeners_.push_back(std::move(listener));
    // Only the first listener gets the backlog; later ones start with the next message.
    if (listeners_.size() != 1 || waiting_.empty()) return;
    // Emptied before delivery, so Waiting is already 0 when the listener runs.
    std::vector<PushMessage> waiting = std::move(waiting_);
    waiting_.clear();
    for (const PushMessage& message : waiting) Deliver(message);
}

void ScriptedPushMessaging::SetToken(std::string token) {
    token_ = std::move(token);
    if (onToken_ && !token_.empty()) onToken_(token_);
}

void ScriptedPushMessaging::Deliver(const PushMessage& message) {
    if (listeners_.empty()) {
        waiting_.push_back(message);
        return;
    }
    // By index: a listener may add another while it runs, and push_back may reallocate.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        // A copy, so the running function survives if the vector reallocates.
        MessageListener listener = listeners_[i];
        listener(message);
    }
}

}  // namespace services
