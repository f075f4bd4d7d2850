#include "platform/services/LogPushMessaging.h"

#include "platform/engine/Log.h"

namespace services {

void LogPushMessaging::Initialize(TokenCallback) {
    engine::Log::Info("push: no push messaging on this host; no token will arrive");
}

// Nothing ever arrives, so there is nothing to keep the listener for.
void LogPushMessaging::OnMessageReceived(MessageListener) {}

}  // namespace services
