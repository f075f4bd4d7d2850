/*
 * Imitates a push service with a folder: JSON files found there become PushMessage values and go
 * to the registered listeners. The constructor settles the token first, so Initialize can answer
 * straight away. Poll decides whether it is time to look, ReadInbox lists the files and uses them
 * up one by one, and Parse checks a whole text before any of it is delivered. A file must leave
 * the inbox before it takes effect, and stuck_ remembers those that could not be moved or removed.
 */
#include "platform/services/DesktopPushMessaging.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"

namespace services {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Four draws of eight hex digits each make 32 characters. The zero padding keeps the length fixed:
// a draw of 0x1a2b is written as 00001a2b. The ninth char of the buffer is for the terminator.
std::string RandomToken() {
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        token += part;
    }
    return token;
}

// An empty file gives an empty text and true; Parse then turns it down as not valid JSON.
bool ReadText(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    *text = out.str();
    return !in.bad();
}

// Reads `key` of `object` into `out` when present; false with `error` when of another type.
bool TakeText(const Json& object, const char* key, std::string* out, std::string* error) {
    // A missing key leaves the field at its default and is no error, so a missing text and an
    // empty one look alike to the game. A JSON null is present but not a string, so it is refused.
    auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_string()) {
        *error = std::string("\"") + key + "\" is not text";
        return false;
    }
    *out = found->get<std::string>();
    return true;
}

// Stops at the first key outside the list. The where text ends the message, so a key "icon" in the
// inner object reads: unknown key "icon" in "notification".
bool OnlyKeys(const Json& object, std::initializer_list<std::string_view> keys,
              std::string_view where, std::string* error) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            *error = "unknown key \"" + it.key() + "\"" + std::string(where);
            return false;
        }
    }
    return true;
}

}  // namespace

DesktopPushMessaging::DesktopPushMessaging(engine::Database& db, fs::path inbox)
    : db_(db), inbox_(std::move(inbox)) {
    std::error_code ec;
    // A folder that already exists is not an error. If creation fails the object still works for
    // tokens, and ReadInbox finds nothing to list.
    fs::create_directories(inbox_, ec);
    if (ec) engine::Log::Error("push: cannot create " + inbox_.string() + ": " + ec.message());
    LoadOrMakeToken();
}

// Ends with a token in every case: the one kept from an earlier run, a new one that is written to
// the table, or a new one held only in memory when the table is unavailable. The CHECK on id
// limits the table to a single row.
void DesktopPushMessaging::LoadOrMakeToken() {
    bool stored = db_.Migrate("push_messaging", {
                                                    "CREATE TABLE push_registration ("
                                                    " id INTEGER PRIMARY KEY CHECK (id = 1),"
                                                    " token TEXT NOT NULL)",
                                                });
    if (stored) {
        engine::Statement read = db_.Prepare("SELECT token FROM push_registration WHERE id = 1");
        if (read.Step() == engine::StepResult::Row) token_ = read.ColumnText(0);
        read.Reset();
    }
    if (!token_.empty()) return;
    token_ = RandomToken();
    if (!stored) return;
    engine::Transaction tx(db_);
    engine::Statement write =
        db_.Prepare("INSERT INTO push_registration (id, token) VALUES (1, ?)");
    write.BindText(1, token_);
    // token_ is already set, so a failed write only means that this token is not kept for the next
    // run.
    if (write.Run()) tx.Commit();
}

void DesktopPushMessaging::Initialize(TokenCallback onToken) {
    if (onToken) onToken(token_);
}

void DesktopPushMessaging::OnMessageReceived(MessageListener listener) {
    // Empty functions are dropped here because ReadInbox calls each listener without testing it.
    if (listener) listeners_.push_back(std::move(listener));
}

size_t DesktopPushMessaging::Poll(engine::DateTime now) {
    // Returns before lastLook_ is set, so the first Poll after a listener is added looks at the
    // folder without waiting.
    if (listeners_.empty()) return 0;
    // After a look at 10.0 s, a poll at 10.4 s is skipped and one at 11.0 s looks again. The now
    // >= *lastLook_ test lets a clock that was set back through; without it the inbox would stay
    // silent until the old time came round again.
    if (lastLook_ && now >= *lastLook_ && now - *lastLook_ < engine::TimeSpan::FromSeconds(1))
        return 0;
    lastLook_ = now;
    return ReadInbox();
}

// Collects the paths first and handles them afterwards, because removing or renaming entries
// during a directory iteration may or may not show up in it. A failure with one file moves on to
// the next and does not end the pass.
size_t DesktopPushMessaging::ReadInbox() {
    std::error_code ec;
    std::vector<fs::path> files;
    // The error_code overloads report failures without throwing; if the folder cannot be opened,
    // the loop does not start.
    for (fs::directory_iterator it(inbox_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code typeError;  // a file gone meanwhile must not end the listing
        if (path.extension() == ".json" && it->is_regular_file(typeError) && !stuck_.count(path))
            files.push_back(path);
    }
    // Directory iteration has no defined order, so sorting is what makes delivery follow the
    // names.
    std::sort(files.begin(), files.end());

    size_t delivered = 0;
    for (const fs::path& path : files) {
        std::string text;
        // The file stays in the inbox and is tried again at the next look.
        if (!ReadText(path, &text)) continue;  // gone meanwhile, or not readable yet
        std::string error;
        std::optional<PushMessage> message = Parse(text, &error);
        if (!message) {
            fs::path aside = path;
            // Appended, not substituted: hello.json becomes hello.json.rejected, whose extension
            // is no longer .json, so later looks pass it by.
            aside += ".rejected";
            fs::rename(path, aside, ec);
            if (ec) stuck_.insert(path);
            engine::Log::Error("push: " + path.filename().string() + " is not a message (" + error +
                               "); " +
                               (ec ? "cannot move it aside: " + ec.message()
                                   : "moved to " + aside.filename().string()));
            continue;
        }
        // Removed before delivery: a file that stayed would be delivered every second.
        bool removed = fs::remove(path, ec);
        // remove returns false without an error when the file did not exist.
        if (!ec && !removed) continue;  // taken away meanwhile: not ours to deliver
        if (ec) {
            stuck_.insert(path);
            engine::Log::Error("push: cannot remove " + path.filename().string() +
                               ", so it is not delivered: " + ec.message());
            continue;
        }
        // Counts messages, not calls: two files with three listeners add 2.
        ++delivered;
        // By index: a listener may add another while it runs.
        for (size_t i = 0; i < listeners_.size(); ++i) {
            // Called through a copy, because a listener that adds another can make the vector
            // reallocate and destroy the function that is running. Since size() is read on each
            // round, the added listener gets this message too.
            MessageListener listener = listeners_[i];
            listener(*message);
        }
    }
    return delivered;
}

// Checks run from the outside in and stop at the first failure, whose reason is the one reported.
// A null error is allowed; the reason then goes into a local string.
std::optional<PushMessage> DesktopPushMessaging::Parse(std::string_view json, std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    // The false turns exceptions off, so bad text comes back as a discarded value.
    Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    // Refusing unknown keys makes a misspelt one such as "messageID" show up in the log instead of
    // being silently ignored.
    if (!OnlyKeys(doc,
                  {"collapseKey", "error", "errorDescription", "messageId", "messageType",
                   "notificationOpened", "priority", "rawData", "to", "data", "link",
                   "timeToLiveSeconds", "notification"},
                  "", &why))
        return std::nullopt;

    PushMessage m;
    if (!TakeText(doc, "collapseKey", &m.collapseKey, &why) ||
        !TakeText(doc, "error", &m.error, &why) ||
        !TakeText(doc, "errorDescription", &m.errorDescription, &why) ||
        !TakeText(doc, "messageId", &m.messageId, &why) ||
        !TakeText(doc, "messageType", &m.messageType, &why) ||
        !TakeText(doc, "priority", &m.priority, &why) ||
        !TakeText(doc, "rawData", &m.rawData, &why) || !TakeText(doc, "to", &m.to, &why) ||
        !TakeText(doc, "link", &m.link, &why))
        return std::nullopt;
    if (auto opened = doc.find("notificationOpened"); opened != doc.end()) {
        if (!opened->is_boolean()) {
            why = "\"notificationOpened\" is not true or false";
            return std::nullopt;
        }
        m.notificationOpened = opened->get<bool>();
    }
    if (auto ttl = doc.find("timeToLiveSeconds"); ttl != doc.end()) {
        // Whole and fractional numbers are accepted, and so is 0; -1 or the text "60" is refused.
        if (!ttl->is_number() || ttl->get<double>() < 0) {
            why = "\"timeToLiveSeconds\" is not a number of seconds";
            return std::nullopt;
        }
        m.timeToLiveSeconds = ttl->get<double>();
    }
    if (auto data = doc.find("data"); data != doc.end()) {
        if (!data->is_object()) {
            why = "\"data\" is not an object";
            return std::nullopt;
        }
        // ordered_json keeps the keys as the file has them; the default nlohmann::json would sort
        // them. A value of 5 is refused, "5" is accepted.
        for (auto it = data->begin(); it != data->end(); ++it) {
            if (!it->is_string()) {
                why = "data \"" + it.key() + "\" is not text";
                return std::nullopt;
            }
            m.data.emplace_back(it.key(), it->get<std::string>());
        }
    }
    if (auto part = doc.find("notification"); part != doc.end()) {
        if (!part->is_object()) {
            why = "\"notification\" is not an object";
            return std::nullopt;
        }
        if (!OnlyKeys(*part, {"title", "titleLocalizationKey", "body"}, " in \"notification\"",
                      &why))
            return std::nullopt;
        PushNotificationPart n;
        if (!TakeText(*part, "title", &n.title, &why) ||
            !TakeText(*part, "titleLocalizationKey", &n.titleLocalizationKey, &why) ||
            !TakeText(*part, "body", &n.body, &why))
            return std::nullopt;
        // Set even when the object was empty, so "notification": {} gives a part with empty
        // fields, while a missing key leaves the optional empty.
        m.notification = std::move(n);
    }
    return m;
}

}  // namespace services
