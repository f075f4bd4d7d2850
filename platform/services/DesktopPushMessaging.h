#pragma once
// Push messaging on the desktop, for trying the game's listener by hand: the token is a
// random local one, made once and kept in the game's database, and a message is delivered
// by dropping a JSON file into the inbox folder (`<save folder>/push-inbox`).
//
//   services::DesktopPushMessaging push(db, engine::PersistentData::Path() / "push-inbox");
//   engine::Installed<services::PushMessaging> installed(world, push);
//   push.Poll(engine::Time::Now());          // the host, each frame or second
//
//   // push-inbox/hello.json:
//   // {"messageId": "m1", "data": {"kind": "gift"},
//   //  "notification": {"title": "べるな", "body": "プレゼントだよ"}}
//
// Keys are the fields of PushMessage in camelCase ("collapseKey", "notificationOpened",
// "timeToLiveSeconds", "notification": {"title", "titleLocalizationKey", "body"}, ...); data
// values are text, kept in file order. Only "*.json" files are read, in name order, at
// most once a second, and only once a listener is added (until then they wait, as on the
// phone). A delivered file is removed first; one that is not a message (bad JSON, an unknown
// key, a wrong type) is one log line and renamed to "<name>.rejected". Write a file under
// another name and rename it to *.json, or a half-written one may be rejected.
// The token is never logged. When the database cannot keep it, it lasts for this run only.
// Not supported: a token that changes, topics, sending, watching the folder without Poll.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/services/PushMessaging.h"

namespace engine {
class Database;
}

namespace services {

class DesktopPushMessaging final : public PushMessaging {
public:
    static constexpr std::string_view kInboxFolder = "push-inbox";

    // Creates `inbox` when it is missing. `db` must outlive this object.
    DesktopPushMessaging(engine::Database& db, std::filesystem::path inbox);

    // The callback gets the token at once.
    void Initialize(TokenCallback onToken) override;
    void OnMessageReceived(MessageListener listener) override;

    // Delivers the inbox's messages when a second has passed since it last looked (or the
    // clock went back); returns how many were delivered.
    size_t Poll(engine::DateTime now);

    // The message a file's text describes; nullopt with a reason in `error` otherwise.
    static std::optional<PushMessage> Parse(std::string_view json, std::string* error);

    const std::filesystem::path& Inbox() const { return inbox_; }

private:
    void LoadOrMakeToken();
    size_t ReadInbox();

    engine::Database& db_;
    std::filesystem::path inbox_;
    std::string token_;
    std::vector<MessageListener> listeners_;
    std::optional<engine::DateTime> lastLook_;
    // Files that could be neither removed nor moved aside: skipped, so they are reported
    // (and never delivered) only once.
    std::set<std::filesystem::path> stuck_;
};

}  // namespace services
