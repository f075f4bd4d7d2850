#pragma once
// Starts push messaging once, when it starts: a registration token that arrives is reported
// as the analytics event named by `_tokenEventName` (no parameters; the token itself is
// never logged), and every received message is written to the developer log, one line per
// field. The game takes no other action on a message.
//
//   scene: { "type": "FirebaseManager", "fields": { "_tokenEventName": "push_token" } }
//
// The callbacks hold nothing of the component (the push service keeps them for the
// process), so they stay safe after it is gone.
#include <string>
#include <vector>

#include "game/core/SingletonComponent.h"
#include "platform/services/PushMessaging.h"

namespace Scripts {

class FirebaseManager : public SingletonComponent<FirebaseManager> {
public:
    static constexpr const char* DefaultTokenEventName = "push_token_received";

    // The lines the message listener logs for `message`, in order.
    static std::vector<std::string> MessageLines(const services::PushMessage& message);

    std::string _tokenEventName = DefaultTokenEventName;

protected:
    void Start() override;
};

}  // namespace Scripts
