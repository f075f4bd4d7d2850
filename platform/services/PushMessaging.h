#pragma once
// Push messages from the game's backend: the game registers once with a callback that
// receives the registration token, and listens to the messages that arrive.
//
//   auto& push = services::Services::Push();
//   push.Initialize([](const std::string& token) { SendToServer(token); });
//   push.OnMessageReceived([](const services::PushMessage& m) { Show(m); });
//
// Callbacks run on the main thread. A token may arrive again later (the platform renews it).
// The token identifies the player's device: never write it to the log.
// Not supported: topics, sending messages, removing a listener.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

struct PushNotificationPart {
    std::string title;
    std::string titleLocalizationKey;
    std::string body;
};

struct PushMessage {
    std::string collapseKey;
    std::string error;
    std::string errorDescription;
    std::string messageId;
    std::string messageType;
    bool notificationOpened = false;
    std::string priority;
    std::string rawData;
    std::string to;
    // In the order the message carried them.
    std::vector<std::pair<std::string, std::string>> data;
    std::string link;
    double timeToLiveSeconds = 0;
    std::optional<PushNotificationPart> notification;
};

class PushMessaging {
public:
    using TokenCallback = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const PushMessage& message)>;

    virtual ~PushMessaging() = default;
    virtual void Initialize(TokenCallback onToken) = 0;
    // Listeners are kept for the life of the service, in the order added.
    virtual void OnMessageReceived(MessageListener listener) = 0;
};

}  // namespace services
