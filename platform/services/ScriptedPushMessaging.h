#pragma once
// Push messaging for driver scripts and tests: the test hands it the token and the messages,
// and they reach the game's callbacks at once, on the calling thread.
//
//   services::ScriptedPushMessaging push;
//   engine::Installed<services::PushMessaging> installed(world, push);
//   push.SetToken("token-1");               // the callback gets it now, or at Initialize
//   push.Deliver(message);                  // every listener, in the order added
//
// A message delivered before any listener is added waits and goes to the first listener, as
// on the phone, where messages that arrive before the game listens are not lost.
// Not supported: failing registration, topics.
#include <string>
#include <vector>

#include "platform/services/PushMessaging.h"

namespace services {

class ScriptedPushMessaging final : public PushMessaging {
public:
    void Initialize(TokenCallback onToken) override;
    void OnMessageReceived(MessageListener listener) override;

    // A new token (or the first); reaches the callback when Initialize has run.
    void SetToken(std::string token);
    void Deliver(const PushMessage& message);

    bool Initialized() const { return static_cast<bool>(onToken_); }
    size_t ListenerCount() const { return listeners_.size(); }
    // Messages waiting for a listener.
    size_t Waiting() const { return waiting_.size(); }

private:
    TokenCallback onToken_;
    std::string token_;
    std::vector<MessageListener> listeners_;
    std::vector<PushMessage> waiting_;
};

}  // namespace services
