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
// Opening never fails. Only a file that is corrupt (not a database, or PRAGMA quick_check
// refutes it) is renamed with its -wal and -shm files to "<name>.broken-YYYYMMDD-HHMMSS"
// (then "-2", "-3" if taken); a fresh database takes its place and every row that can still
// be read from the moved file (every table, past damaged pages) is copied into it
// (Salvage() says what was kept); one error line names both paths. A -wal file found without
// its database is kept under such a name too, never replayed into a fresh file.
// Anything else is healthy data and stays where it is: a read-only file or folder, a full
// disk, an I/O error. Such a file is opened for reading (Storage::ReadOnly: the saves are
// there, writes fail). A file that is busy (another connection holds its lock), cannot be read
// at all, or cannot be created (missing folder) leaves the database in memory for this run
// (Storage::Unavailable): the game plays on and nothing it writes survives the process. So
// does a save folder held by another process (Storage::HeldElsewhere, see SaveFolderLock):
// the database holds the folder's lock while it is open. New files are made 0600.
// The connection holds the file exclusively (locking_mode=EXCLUSIVE, the WAL index in heap
// memory): no -shm is mapped, so a full disk cannot fail the open nor fault a write through it.
// A write that fails on a full disk fails alone (logged, false); the next one tries again.
//
// Errors of single statements are logged as one line with SQLite's message and the SQL text
// (never values: those are bound) and returned as false or StepResult::Error; nothing throws.
//
// Schema: each module owns a list of steps, `Migrate(module, steps)`; step i takes the
// module from version i to i + 1, in one transaction with the bump of its version in the
// `schema_versions` table. Add steps at the end, never edit a shipped one. The database's
// own tables (`schema_versions`) follow PRAGMA user_version the same way.
//
// Not supported: use from more than one thread (one connection, main thread only), two
// Database objects open on one file at once (the second finds it busy), creating the parent folder
// (see PersistentData), SQL text built from values.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/SaveFolderLock.h"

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
    enum class Storage {
        File,           // the file, read and written
        ReadOnly,       // the file, read only: writes fail
        Memory,         // in memory, as asked
        Unavailable,    // in memory: the file could not be had
        HeldElsewhere,  // in memory: another process holds the save folder
    };
    struct SalvagedTable {
        std::string name;
        int64_t copied = 0;
        // Rows that could not be read: 0 when the table read whole, -1 when some were lost
        // but how many is not known (no readable index counted them).
        int64_t lost = 0;
        bool complete = true;
    };
    struct SalvageReport {
        std::filesystem::path movedAside;
        bool schemaRead = false;  // false: nothing could be read, every table is lost
        std::vector<SalvagedTable> tables;
    };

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
    Storage GetStorage() const { return storage_; }
    // True when nothing written this run can reach the file.
    bool SavingOff() const { return storage_ != Storage::File && storage_ != Storage::Memory; }
    // Where a broken file was moved this time; empty when nothing was moved.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }
    // What was copied from the moved file; empty when nothing was moved.
    const std::optional<SalvageReport>& Salvage() const { return salvage_; }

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
    void TakeBackSalvagedTables();

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    // Taken before the file is touched, let go after it is closed.
    SaveFolderLock lock_;
    std::filesystem::path movedAside_;
    std::optional<SalvageReport> salvage_;
    Storage storage_ = Storage::File;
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
