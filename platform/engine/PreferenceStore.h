#pragma once
// Small typed settings by key (volume, tutorial flags, the last login stamp), kept in the
// `preferences` table of a Database and cached in memory: the game polls some keys every
// frame, and a read is a hash lookup.
//
//   engine::Database db(engine::PersistentData::DatabasePath());
//   engine::PreferenceStore prefs(db);
//   engine::Installed<engine::PreferenceStore> current(world, prefs);  // PlayerPrefs' store
//   prefs.SetInt("Stamina", 5);
//   int stamina = prefs.GetInt("Stamina", 10);
//
// Each Set and Delete is one transaction, committed before it returns, so Save() has nothing
// left to flush; it is there for code written against PlayerPrefs. A write that fails is
// logged and returns false, and reads keep giving what is stored. Setting the value a key
// already holds writes nothing.
// A key holds one type. A missing key reads as the default, and so does a key read with the
// Get of another type (an int is not a float, a float not a string); HasKey is true either way.
//
// Not supported: NaN (refused: SQLite would store NULL), other writers of the table while a
// store is open (its cache would not see them), writing inside another Transaction (if that
// one rolls back, the cache keeps the undone value), use off the thread that made it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/engine/Database.h"

namespace engine {

class PreferenceStore {
public:
    // Creates the table if needed and loads every key; `db` must outlive it.
    explicit PreferenceStore(Database& db);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store PlayerPrefs uses: the one installed in the current World, or null.
    static PreferenceStore* Current();

    bool SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    bool SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Every write is already durable; always true.
    bool Save() { return true; }

private:
    using Value = std::variant<int64_t, double, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void Load();
    bool Write(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;

    Database& db_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
    Statement upsert_;
    Statement delete_;
};

}  // namespace engine
