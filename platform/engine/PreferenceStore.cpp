/*
 * Keeps preferences in a SQLite table with a full in-memory copy in values_. The constructor loads
 * the table once, and reads then touch only the copy. Each change goes to the database in its own
 * transaction and reaches the copy after the commit, so the two agree even when a write fails.
 */
#include "platform/engine/PreferenceStore.h"

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

// Bitwise for doubles, so that -0.0 over 0.0 is still written.
template <typename V>
bool Same(const V& a, const V& b) {
    // A change of type counts as a change: a float 1.0 over an integer 1 is written.
    if (a.index() != b.index()) return false;
    if (const double* x = std::get_if<double>(&a))
        return std::bit_cast<uint64_t>(*x) == std::bit_cast<uint64_t>(std::get<double>(b));
    return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore(Database& db) : db_(db) {
    // The table must exist before Load and the two prepared statements below can name it.
    db_.Migrate("preferences",
                {
                    // No declared type on value: SQLite keeps the type each row was written with.
                    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                });
    Load();
    // One statement covers both a new key and an existing one; `excluded.value` is the value this
    // insert brought.
    upsert_ = db_.Prepare(
        "INSERT INTO preferences (key, value) VALUES (?, ?) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    delete_ = db_.Prepare("DELETE FROM preferences WHERE key = ?");
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::Load() {
    Statement st = db_.Prepare("SELECT key, value FROM preferences");
    StepResult r;
    while ((r = st.Step()) == StepResult::Row) {
        std::string key = st.ColumnText(0);
        // The type is asked for row by row, as the column itself fixes none.
        switch (st.TypeOf(1)) {
            case ColumnType::Integer:
                values_.insert_or_assign(std::move(key), Value(st.ColumnInt64(1)));
                break;
            case ColumnType::Float:
                values_.insert_or_assign(std::move(key), Value(st.ColumnDouble(1)));
                break;
            case ColumnType::Text:
                values_.insert_or_assign(std::move(key), Value(st.ColumnText(1)));
                break;
            default:  // not written by us; reads as missing
                break;
        }
    }
}

// Null both without a World and when the World's context holds no store.
PreferenceStore* PreferenceStore::Current() {
    World* world = World::Current();
    return world ? world->Context().Find<PreferenceStore>() : nullptr;
}

// The pointer leads into values_, so it must not be kept past a delete of that key.
const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PreferenceStore::Write(std::string_view key, Value value) {
    // Writing an unchanged value succeeds without opening a transaction, so callers may set the
    // same value repeatedly at little cost.
    if (const Value* old = Find(key); old && Same(*old, value)) return true;
    Transaction tx(db_);
    if (!tx.Ok()) return false;
    // A failed bind makes Run refuse (and reset), so the checks can wait until then.
    upsert_.BindText(1, key);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Exactly one of these branches is compiled for each alternative, so the bound type is
            // the one Load will find again.
            if constexpr (std::is_same_v<T, int64_t>) upsert_.BindInt64(2, v);
            if constexpr (std::is_same_v<T, double>) upsert_.BindDouble(2, v);
            if constexpr (std::is_same_v<T, std::string>) upsert_.BindText(2, v);
        },
        value);
    // Either failure leaves values_ untouched, and reads go on giving the old value.
    if (!upsert_.Run() || !tx.Commit()) return false;
    // Only now: the cache shows what is stored, never a write that failed.
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    return true;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Write(key, Value(int64_t{value}));
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    const int64_t* i = v ? std::get_if<int64_t>(v) : nullptr;
    // Rows are 64-bit, so a stored 3000000000 is out of int's range and reads as the default
    // instead of wrapping. A value of another type gives the default too.
    if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*i);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // SQLite turns a bound NaN into NULL, which Load would skip, so the key would vanish at the
    // next start. Infinities pass.
    if (std::isnan(value)) {
        Log::Error("PreferenceStore: SetFloat(\"" + std::string(key) +
                   "\") refused NaN; store a number");
        return false;
    }
    // Every float fits a double exactly, so GetFloat's cast back returns the same number.
    return Write(key, Value(double{value}));
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    // No conversion between types: after SetInt on a key, GetFloat gives the default.
    const double* d = v ? std::get_if<double>(v) : nullptr;
    return d ? static_cast<float>(*d) : defaultValue;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, Value(std::string(value)));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    // True whatever the type, so a key can exist while the getter for another type still returns
    // its default.
    return Find(key) != nullptr;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    // Runs even for a key the cache lacks: a row of a type we skip at load may still be there.
    Transaction tx(db_);
    if (!tx.Ok()) return false;
    delete_.BindText(1, key);
    // Deleting a key that has no row also succeeds; true means the row is gone, not that there was
    // one.
    if (!delete_.Run() || !tx.Commit()) return false;
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool PreferenceStore::DeleteAll() {
    Transaction tx(db_);
    // Clears the whole table, including rows Load skipped. The chain stops at the first failure,
    // before the copy is emptied.
    if (!tx.Ok() || !db_.Exec("DELETE FROM preferences") || !tx.Commit()) return false;
    values_.clear();
    return true;
}

}  // namespace engine
