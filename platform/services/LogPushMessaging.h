#pragma once
// The push messaging of a host that has none: no token ever arrives and no message is
// delivered; registering is one log line. Services hands this out until a host installs
// another.
//
//   services::LogPushMessaging log;
//   log.Initialize([](const std::string&) {});   // "push: no push messaging on this host"
//
// Not supported: tokens, messages (DesktopPushMessaging and ScriptedPushMessaging have them).
#include "platform/services/PushMessaging.h"

namespace services {

class LogPushMessaging final : public PushMessaging {
public:
    void Initialize(TokenCallback onToken) override;
    void OnMessageReceived(MessageListener listener) override;
};

}  // namespace services
