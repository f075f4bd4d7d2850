#pragma once
// One SQLite database file: the preference store, the save slots and the other stores of the
// game keep their tables in it. Durability comes first: WAL mode with synchronous=FULL, every
// write one transaction, every value a bound parameter.
//
//   engine::Database db(engine::PersistentData::DatabasePath());
//   db.Migrate("saves", {
//       "CREATE TABLE save_slots (slot INTEGER PRIMARY KEY, version INTEGER, data BLOB)",
//       "ALTER TABLE save_slots ADD COLUMN stamp TEXT",
//   });
//   engine::Transaction tx(db);
//   engine::Statement st = db.Prepare("INSERT OR REPLACE INTO save_slots VALUES (?, ?, ?, ?)");
//   st.BindInt64(1, slot);
//   st.BindInt64(2, 3);
//   st.BindBlob(3, bytes.data(), bytes.size());
//   st.BindText(4, stamp);
//   if (st.Run()) tx.Commit();
//
// Opening never fails. A file that is not a database, fails PRAGMA quick_check or cannot be
// read is renamed with its -wal and -shm files to "<name>.broken-YYYYMMDD-HHMMSS" (then "-2",
// "-3" if taken), one error line names both paths, and a fresh database takes its place. A
// file that is only busy (another process holds its lock), read-only, or met a full disk is
// healthy data: it stays where it is. In those cases, and when no fresh file can be created
// (read-only or missing folder), one error line is logged and the database lives in memory
// for this run: the game plays on, and nothing it writes survives the process.
//
// Errors of single statements are logged as one line with SQLite's message and the SQL text
// (never values: those are bound) and returned as false or StepResult::Error; nothing throws.
//
// Schema: each module owns a list of steps, `Migrate(module, steps)`; step i takes the
// module from version i to i + 1, in one transaction with the bump of its version in the
// `schema_versions` table. Add steps at the end, never edit a shipped one. The database's
// own tables (`schema_versions`) follow PRAGMA user_version the same way.
//
// Not supported: use from more than one thread (one connection, main thread only), several
// Database objects writing the same tables at once, creating the parent folder (see
// PersistentData), SQL text built from values.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class StepResult { Row, Done, Error };
enum class ColumnType { Integer, Float, Text, Blob, Null };

// A prepared statement. Parameters are numbered from 1, columns from 0 (as in SQLite).
// Reset it (or let it go) after use: a statement left on a row keeps a read open, which
// holds back the WAL checkpoint. Must not outlive its Database.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // False when preparing failed (already reported); such a statement refuses to run.
    bool Valid() const { return stmt_ != nullptr; }

    bool BindInt64(int index, int64_t value);
    bool BindDouble(int index, double value);
    bool BindText(int index, std::string_view value);
    bool BindBlob(int index, const void* data, size_t size);
    bool BindNull(int index);

    // After a failed bind, Step refuses (returns Error) until Reset: a half-bound write
    // would store NULL in place of the value.
    StepResult Step();
    // Steps to the end, then resets; true when it finished without error.
    bool Run();
    // Ready to run again, with every parameter cleared.
    void Reset();

    int ColumnCount() const;
    ColumnType TypeOf(int column) const;
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::vector<std::byte> ColumnBlob(int column) const;

private:
    friend class Database;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    bool CheckBind(int rc, int index);

    sqlite3_stmt* stmt_ = nullptr;
    bool bindFailed_ = false;
};

class Database {
public:
    // An in-memory database (tests, and the fallback when no file can be had).
    Database();
    // Opens `path`, moving a broken file aside as described above. `busyTimeoutMs` is how long
    // a statement waits for another connection's lock before it fails with "busy".
    explicit Database(std::filesystem::path path, int busyTimeoutMs = 5000);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file asked for; empty for a database opened in memory on purpose.
    const std::filesystem::path& Path() const { return path_; }
    // True when the data lives in memory only: asked for, or the file could not be had.
    bool InMemory() const { return inMemory_; }
    // Where a broken file was moved this time; empty when nothing was moved.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }

    Statement Prepare(std::string_view sql);
    // Fixed schema SQL only (several statements allowed); values go through Prepare and Bind.
    bool Exec(std::string_view sql);

    // Applies the steps of `module` not applied yet. False (logged) when a step fails (that
    // step is rolled back, earlier ones stay) or the database holds a newer version than
    // `steps` knows (it was written by a newer build; nothing is touched).
    bool Migrate(std::string_view module, const std::vector<std::string_view>& steps);
    // The version `module` is at; 0 when it has none.
    int SchemaVersion(std::string_view module);

    int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;
    bool InTransaction() const;

private:
    void OpenInMemory();

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    bool inMemory_ = false;
};

// One write unit. Commit explicitly; a Transaction destroyed without a successful Commit rolls
// back. Begins with BEGIN IMMEDIATE so the write lock is taken (and waited for) up front.
// Inside another transaction it becomes a savepoint: its rollback undoes only its own work,
// and its commit is final only when the outer one commits.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when it could not begin (reported); Commit then fails too.
    bool Ok() const { return active_; }
    bool Commit();
    // Undoes the work now, instead of at destruction.
    void Rollback();

private:
    Database& db_;
    bool active_ = false;
    bool nested_ = false;
};

}  // namespace engine
