/*
 * Forwards each static call to the current World's store, looked up afresh every time, so nothing
 * here goes stale when the World changes. Store() does the lookup and the error line; its null
 * result becomes false or the caller's default.
 */
#include "platform/engine/PlayerPrefs.h"

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"

namespace engine {
namespace {

// `call` is the public method's name and serves only the error text, such as
// PlayerPrefs::GetInt("Volume").
PreferenceStore* Store(const char* call, std::string_view key) {
    PreferenceStore* store = PreferenceStore::Current();
    if (!store) {
        std::string what = std::string("PlayerPrefs::") + call;
        // These two take no key, so the message omits the parentheses. The string_view makes this
        // compare text rather than pointers.
        if (call != std::string_view("DeleteAll") && call != std::string_view("Save"))
            what += "(\"" + std::string(key) + "\")";
        Log::Error(what +
                   ": no PreferenceStore in the current World; the host installs one at boot");
    }
    return store;
}

}  // namespace

bool PlayerPrefs::SetInt(std::string_view key, int value) {
    PreferenceStore* s = Store("SetInt", key);
    // False means either that no store was found or that the store's own call returned false; only
    // the first is logged here.
    return s && s->SetInt(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    PreferenceStore* s = Store("GetInt", key);
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    PreferenceStore* s = Store("SetFloat", key);
    return s && s->SetFloat(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    PreferenceStore* s = Store("GetFloat", key);
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    PreferenceStore* s = Store("SetString", key);
    return s && s->SetString(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    PreferenceStore* s = Store("GetString", key);
    // The default is copied into a string, so the result does not depend on the caller's buffer.
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PreferenceStore* s = Store("HasKey", key);
    // Without a store every key looks missing.
    return s && s->HasKey(key);
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    PreferenceStore* s = Store("DeleteKey", key);
    return s && s->DeleteKey(key);
}

bool PlayerPrefs::DeleteAll() {
    PreferenceStore* s = Store("DeleteAll", {});
    return s && s->DeleteAll();
}

bool PlayerPrefs::Save() {
    PreferenceStore* s = Store("Save", {});
    return s && s->Save();
}

}  // namespace engine
