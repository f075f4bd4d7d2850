#include "platform/engine/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// The database's own tables, by PRAGMA user_version. Append only.
constexpr std::string_view kCoreSteps[] = {
    "CREATE TABLE schema_versions (module TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL)",
};
constexpr int kCoreVersion = static_cast<int>(std::size(kCoreSteps));

// A salvaged table whose module version was lost waits under this prefix for its module.
const std::string kSalvagedPrefix = "salvaged_";

// Enough of the SQL to recognise the statement; migrations can be long.
std::string Excerpt(std::string_view sql) {
    constexpr size_t kMax = 160;
    std::string out(sql.substr(0, kMax));
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (sql.size() > kMax) out += "...";
    return out;
}

void ReportStatementError(sqlite3* db, std::string_view sql) {
    Log::Error("SQLite: " + std::string(sqlite3_errmsg(db)) + " in \"" + Excerpt(sql) + "\"");
}

struct OpenError {
    int code = SQLITE_OK;
    std::string message;
    explicit operator bool() const { return code != SQLITE_OK; }
};

OpenError RawExec(sqlite3* db, const std::string& sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    OpenError err;
    if (rc != SQLITE_OK) {
        err.code = rc;
        err.message = msg ? msg : sqlite3_errstr(rc);
    }
    sqlite3_free(msg);
    return err;
}

// Runs a pragma and collects the first column of every row it answers.
OpenError RawPragma(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* st = nullptr;
    OpenError err;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    if (rc != SQLITE_DONE) {
        err.code = rc;
        err.message = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return err;
}

OpenError MigrateCore(sqlite3* db) {
    std::vector<std::string> rows;
    if (OpenError err = RawPragma(db, "PRAGMA user_version", rows)) return err;
    int version = rows.empty() ? 0 : std::atoi(rows[0].c_str());
    if (version > kCoreVersion) {
        // Written by a newer build. Its schema_versions table is all we rely on; go on.
        Log::Error("Database: schema version " + std::to_string(version) +
                   " is newer than this build knows (" + std::to_string(kCoreVersion) + ")");
        return {};
    }
    for (int v = version; v < kCoreVersion; ++v) {
        OpenError err = RawExec(db, "BEGIN IMMEDIATE");
        if (!err) err = RawExec(db, std::string(kCoreSteps[v]));
        // A pragma takes no parameters; the value is our own constant.
        if (!err) err = RawExec(db, "PRAGMA user_version = " + std::to_string(v + 1));
        if (!err) err = RawExec(db, "COMMIT");
        if (err) {
            if (!sqlite3_get_autocommit(db)) RawExec(db, "ROLLBACK");
            return err;
        }
    }
    return {};
}

// Checks a freshly opened file and sets the connection up. Nothing here writes to a file
// that turns out to be broken: the checkpoint at close is off until the checks pass.
OpenError SetUpFile(sqlite3* db, int busyTimeoutMs) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::vector<std::string> rows;
    // Before the first read: the WAL index then lives in heap memory instead of a mapped -shm
    // file, which cannot grow on a full disk (an I/O error at open) and whose sparse pages
    // raise SIGBUS when the disk fills later. One process holds the folder anyway.
    if (OpenError err = RawPragma(db, "PRAGMA locking_mode = EXCLUSIVE", rows)) return err;
    rows.clear();
    if (OpenError err = RawPragma(db, "PRAGMA quick_check", rows)) return err;
    if (rows.size() != 1 || rows[0] != "ok") {
        OpenError err;
        err.code = SQLITE_CORRUPT;
        err.message = "quick_check: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return err;
    }
    rows.clear();
    if (OpenError err = RawPragma(db, "PRAGMA journal_mode = WAL", rows)) return err;
    if (rows.empty() || rows[0] != "wal") {
        // Still durable with synchronous=FULL, only slower; worth knowing about.
        Log::Error("Database: WAL mode refused (journal mode is " +
                   (rows.empty() ? std::string("unknown") : rows[0]) + ")");
    }
    if (OpenError err = RawExec(db, "PRAGMA synchronous = FULL")) return err;
    if (OpenError err = MigrateCore(db)) return err;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

OpenError OpenFile(const std::filesystem::path& path, int busyTimeoutMs, sqlite3** out) {
    *out = nullptr;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    OpenError err;
    if (rc != SQLITE_OK) {
        err.code = rc;
        err.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        err = SetUpFile(db, busyTimeoutMs);
    }
    if (err) {
        sqlite3_close_v2(db);
        return err;
    }
    *out = db;
    return {};
}

// Only these say the file itself is damaged. Anything else (busy, full, read-only, an I/O
// error) leaves it healthy as far as we know, and moving it aside would hide good saves.
bool IsCorrupt(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

bool Present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) {
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

constexpr const char* kCompanions[] = {"-wal", "-shm"};

// Renames the file and its companions to a free "<name>.broken-<stamp>[-n]". The main file
// goes first: if that fails nothing has moved, and a stray -wal is never left to be replayed
// into the fresh file without us knowing (we then refuse to create one).
bool MoveAside(const std::filesystem::path& path, std::filesystem::path& target,
               std::string& failure) {
    std::string base = path.filename().string() + ".broken-" + LocalStamp();
    auto taken = [](const std::filesystem::path& p) {
        return Present(p) || Present(WithSuffix(p, "-wal")) || Present(WithSuffix(p, "-shm"));
    };
    target = path.parent_path() / base;
    for (int n = 2; taken(target); ++n)
        target = path.parent_path() / (base + "-" + std::to_string(n));

    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        failure = "cannot rename it: " + ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        std::filesystem::path from = WithSuffix(path, suffix);
        if (!Present(from)) continue;
        std::filesystem::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            failure = "moved to " + target.string() + " but cannot rename " + from.string() + ": " +
                      ec.message();
            return false;
        }
    }
    return true;
}

constexpr const char* kFallback = "using an in-memory database for this run; nothing will be saved";
constexpr const char* kSavingOff = "saving is off for this run";

// The saves are the player's own: the file (and the -wal and -shm SQLite gives the file's
// mode) is readable by the owner only. An empty file is a valid empty database.
void CreatePrivate(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// A -wal without its database holds writes of a file that was moved or lost; opening a fresh
// file would replay or drop them. It joins the last moved-aside file that lacks one (a move
// cut short), else gets a moved-aside name of its own.
void KeepOrphanCompanions(const std::filesystem::path& path) {
    const std::filesystem::path wal = WithSuffix(path, "-wal");
    if (!Present(wal)) return;
    const std::string prefix = path.filename().string() + ".broken-";
    std::filesystem::path target;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with(prefix) || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        if (!Present(WithSuffix(e.path(), "-wal")) && e.path() > target) target = e.path();
    }
    if (target.empty()) {
        std::string base = prefix + LocalStamp();
        target = path.parent_path() / base;
        for (int n = 2; Present(target) || Present(WithSuffix(target, "-wal")); ++n)
            target = path.parent_path() / (base + "-" + std::to_string(n));
    }
    std::string line = "Database " + path.string() + " is missing but its -wal file is there: ";
    for (const char* suffix : kCompanions) {
        std::filesystem::path from = WithSuffix(path, suffix);
        if (!Present(from)) continue;
        std::filesystem::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            Log::Error(line + "cannot move " + from.string() + " (" + ec.message() +
                       "); it may be dropped");
            return;
        }
    }
    Log::Error(line + "kept as " + WithSuffix(target, "-wal").string());
}

// A healthy file that cannot be written: read it as it is. Through the WAL when SQLite can
// (it needs a -shm it may read), else the main file alone.
sqlite3* OpenForReading(const std::filesystem::path& path, int busyTimeoutMs, bool* withoutWal) {
    *withoutWal = false;
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    for (const std::string& name : {uri, uri + "?immutable=1"}) {
        sqlite3* db = nullptr;
        int rc =
            sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::vector<std::string> rows;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, busyTimeoutMs);
            if (!RawPragma(db, "SELECT count(*) FROM sqlite_schema", rows)) {
                *withoutWal = name != uri && Present(WithSuffix(path, "-wal"));
                return db;
            }
        }
        sqlite3_close_v2(db);
    }
    return nullptr;
}

std::string Quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Copies the rows a statement gives into `insert`, all its columns bound in order. False
// when the scan stopped at a damaged page (the rows before it are copied).
bool CopyRows(sqlite3_stmt* scan, sqlite3_stmt* insert, int64_t& copied, int64_t* lastRowid,
              bool* any) {
    int rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
        const int n = sqlite3_column_count(scan);
        for (int i = 0; i < n; ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(scan, i));
        if (lastRowid) *lastRowid = sqlite3_column_int64(scan, 0);
        if (any) *any = true;
        if (sqlite3_step(insert) == SQLITE_DONE) ++copied;
        sqlite3_reset(insert);
    }
    sqlite3_reset(scan);
    return rc == SQLITE_DONE;
}

sqlite3_stmt* PrepareOn(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

// from + step, for steps up to INT64_MAX - from (which may exceed INT64_MAX itself).
int64_t Offset(int64_t from, uint64_t step) {
    return static_cast<int64_t>(static_cast<uint64_t>(from) + step);
}

// The result of `SELECT ... WHERE rowid >= from ORDER BY rowid LIMIT 1` on the damaged file:
// Row (with the rowid), Done, or Error when the seek lands on a damaged page.
int SeekRowid(sqlite3_stmt* seek, int64_t from, int64_t* rowid) {
    sqlite3_bind_int64(seek, 1, from);
    int rc = sqlite3_step(seek);
    if (rc == SQLITE_ROW) *rowid = sqlite3_column_int64(seek, 0);
    sqlite3_reset(seek);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? rc : SQLITE_ERROR;
}

// Rows of a rowid table in rowid order. A damaged page stops a scan: the next readable rowid
// is then searched for (doubling steps, then halving back), so the rows after every damaged
// page are kept, not only those before the first.
void SalvageRowidTable(sqlite3* from, sqlite3* to, const std::string& table,
                       Database::SalvagedTable& out) {
    sqlite3_stmt* scan =
        PrepareOn(from, "SELECT rowid, * FROM " + table + " WHERE rowid >= ? ORDER BY rowid");
    sqlite3_stmt* seek =
        PrepareOn(from, "SELECT rowid FROM " + table + " WHERE rowid >= ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* insert = nullptr;
    if (scan && seek) {
        std::string columns = "rowid", params = "?";
        for (int i = 1; i < sqlite3_column_count(scan); ++i) {
            columns += ", " + Quoted(sqlite3_column_name(scan, i));
            params += ", ?";
        }
        insert = PrepareOn(
            to, "INSERT OR REPLACE INTO " + table + " (" + columns + ") VALUES (" + params + ")");
    }
    if (!insert) {
        out.complete = false;
    } else {
        // Each turn starts past what the last one read or skipped, so the loop ends.
        for (int64_t next = INT64_MIN;;) {
            sqlite3_bind_int64(scan, 1, next);
            bool any = false;
            int64_t last = next;
            if (CopyRows(scan, insert, out.copied, &last, &any)) break;
            out.complete = false;
            if (any && last == INT64_MAX) break;
            const int64_t from = any ? last + 1 : next;
            int64_t rowid = 0;
            int rc = SeekRowid(seek, from, &rowid);
            if (rc == SQLITE_DONE) break;
            if (rc == SQLITE_ROW) {
                // Its rowid reads, its content does not (a damaged overflow page): skip it.
                if (rowid == INT64_MAX) break;
                next = rowid + 1;
                continue;
            }
            // The page there is damaged: the smallest start beyond it that seeks again.
            const uint64_t room = static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(from);
            uint64_t low = 0, step = 1;
            bool found = false;
            while (step <= room && step > low) {
                if (SeekRowid(seek, Offset(from, step), &rowid) != SQLITE_ERROR) {
                    found = true;
                    break;
                }
                low = step;
                step = step > room / 2 ? room : step * 2;
            }
            if (!found) break;
            uint64_t high = step;
            while (high - low > 1) {
                uint64_t mid = low + (high - low) / 2;
                if (SeekRowid(seek, Offset(from, mid), &rowid) == SQLITE_ERROR)
                    low = mid;
                else
                    high = mid;
            }
            next = Offset(from, high);
        }
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(seek);
    sqlite3_finalize(insert);
}

// A table without rowid in its key order, then backwards from its end: the rows on both
// sides of one damaged page.
void SalvageKeyedTable(sqlite3* from, sqlite3* to, const std::string& name,
                       Database::SalvagedTable& out) {
    const std::string table = Quoted(name);
    std::string order;
    if (sqlite3_stmt* info = PrepareOn(from, "PRAGMA table_info(" + table + ")")) {
        std::vector<std::pair<int, std::string>> keys;
        while (sqlite3_step(info) == SQLITE_ROW)
            if (int pk = sqlite3_column_int(info, 5); pk > 0)
                keys.emplace_back(pk, reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
        sqlite3_finalize(info);
        std::sort(keys.begin(), keys.end());
        for (const auto& [pk, column] : keys)
            order += (order.empty() ? "" : ", ") + Quoted(column) + " DESC";
    }
    sqlite3_stmt* forward = PrepareOn(from, "SELECT * FROM " + table);
    sqlite3_stmt* insert = nullptr;
    if (forward) {
        std::string params = "?";
        for (int i = 1; i < sqlite3_column_count(forward); ++i) params += ", ?";
        insert = PrepareOn(to, "INSERT OR IGNORE INTO " + table + " VALUES (" + params + ")");
    }
    if (!insert || !CopyRows(forward, insert, out.copied, nullptr, nullptr)) {
        out.complete = false;
        sqlite3_stmt* backward =
            order.empty() || !insert
                ? nullptr
                : PrepareOn(from, "SELECT * FROM " + table + " ORDER BY " + order);
        if (backward) CopyRows(backward, insert, out.copied, nullptr, nullptr);
        sqlite3_finalize(backward);
    }
    sqlite3_finalize(forward);
    sqlite3_finalize(insert);
}

// How many rows the table had, from one of its indexes when that is readable; -1 when unknown.
int64_t CountThroughIndex(sqlite3* from, const std::string& name) {
    sqlite3_stmt* list = PrepareOn(from, "PRAGMA index_list(" + Quoted(name) + ")");
    if (!list) return -1;
    std::vector<std::string> indexes;
    while (sqlite3_step(list) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
    sqlite3_finalize(list);
    for (const std::string& index : indexes) {
        sqlite3_stmt* count = PrepareOn(
            from, "SELECT count(*) FROM " + Quoted(name) + " INDEXED BY " + Quoted(index));
        int64_t n = -1;
        if (count && sqlite3_step(count) == SQLITE_ROW) n = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        if (n >= 0) return n;
    }
    return -1;
}

// Every readable row of every table of the damaged file into the fresh one, in one
// transaction, then its indexes, triggers and views.
Database::SalvageReport SalvageInto(sqlite3* to, const std::filesystem::path& damaged) {
    Database::SalvageReport report;
    report.movedAside = damaged;
    bool withoutWal = false;
    sqlite3* from = OpenForReading(damaged, 0, &withoutWal);
    if (!from) return report;
    struct Entry {
        std::string type, name, sql;
    };
    std::vector<Entry> schema;
    if (sqlite3_stmt* st = PrepareOn(from, "SELECT type, name, sql FROM sqlite_schema")) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto text = [st](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            schema.push_back({text(0), text(1), text(2)});
        }
        report.schemaRead = rc == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    if (!report.schemaRead || RawExec(to, "BEGIN IMMEDIATE")) {
        sqlite3_close_v2(from);
        report.schemaRead = false;
        return report;
    }
    // The versions first: without them the modules' migrations would run again over the
    // copied tables and fail, so copies made without them are kept aside under another name
    // until each module has made its tables again (Migrate takes the rows back then).
    std::stable_partition(schema.begin(), schema.end(),
                          [](const Entry& e) { return e.name == "schema_versions"; });
    bool versionsWhole = false;
    for (const Entry& e : schema) {
        if (e.type != "table" || e.name.starts_with("sqlite_") || e.sql.empty()) continue;
        Database::SalvagedTable table;
        table.name = e.name;
        // The fresh file has the database's own tables already.
        if (e.name != "schema_versions" && RawExec(to, e.sql)) {
            table.complete = false;
            report.tables.push_back(std::move(table));
            continue;
        }
        const std::string quoted = Quoted(e.name);
        if (sqlite3_stmt* probe = PrepareOn(from, "SELECT rowid FROM " + quoted + " LIMIT 0")) {
            sqlite3_finalize(probe);
            SalvageRowidTable(from, to, quoted, table);
        } else {
            SalvageKeyedTable(from, to, e.name, table);
        }
        if (!table.complete) {
            int64_t total = CountThroughIndex(from, e.name);
            table.lost = total >= table.copied ? total - table.copied : -1;
        } else {
            table.lost = 0;
        }
        if (e.name == "schema_versions") {
            versionsWhole = table.complete;
        } else if (!versionsWhole) {
            if (OpenError err = RawExec(
                    to, "ALTER TABLE " + quoted + " RENAME TO " + Quoted(kSalvagedPrefix + e.name)))
                Log::Error("Database: salvage could not keep " + e.name + " aside (" + err.message +
                           ")");
        }
        report.tables.push_back(std::move(table));
    }
    if (!versionsWhole) RawExec(to, "DELETE FROM schema_versions");
    // Without the versions the modules make their own indexes, triggers and views again.
    for (const Entry& e : schema)
        if (versionsWhole && e.type != "table" && !e.sql.empty() && !e.name.starts_with("sqlite_"))
            if (OpenError err = RawExec(to, e.sql))
                Log::Error("Database: salvage could not recreate " + e.type + " " + e.name + " (" +
                           err.message + ")");
    if (RawExec(to, "COMMIT")) {
        RawExec(to, "ROLLBACK");
        report.tables.clear();
        report.schemaRead = false;
    }
    sqlite3_close_v2(from);
    return report;
}

}  // namespace

// --- Statement ---

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), bindFailed_(other.bindFailed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        bindFailed_ = other.bindFailed_;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

bool Statement::CheckBind(int rc, int index) {
    if (rc == SQLITE_OK) return true;
    bindFailed_ = true;
    sqlite3* db = sqlite3_db_handle(stmt_);
    Log::Error("SQLite: cannot bind parameter " + std::to_string(index) + ": " +
               sqlite3_errmsg(db) + " in \"" + Excerpt(sqlite3_sql(stmt_)) + "\"");
    return false;
}

bool Statement::BindInt64(int index, int64_t value) {
    return stmt_ && CheckBind(sqlite3_bind_int64(stmt_, index, value), index);
}

bool Statement::BindDouble(int index, double value) {
    return stmt_ && CheckBind(sqlite3_bind_double(stmt_, index, value), index);
}

bool Statement::BindText(int index, std::string_view value) {
    // A null data pointer would bind NULL; an empty text must stay an empty text.
    const char* data = value.data() ? value.data() : "";
    return stmt_ && CheckBind(sqlite3_bind_text64(stmt_, index, data, value.size(),
                                                  SQLITE_TRANSIENT, SQLITE_UTF8),
                              index);
}

bool Statement::BindBlob(int index, const void* data, size_t size) {
    if (!stmt_) return false;
    // sqlite3_bind_blob with a null pointer binds NULL, not an empty blob.
    if (size == 0) return CheckBind(sqlite3_bind_zeroblob(stmt_, index, 0), index);
    return CheckBind(sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT), index);
}

bool Statement::BindNull(int index) {
    return stmt_ && CheckBind(sqlite3_bind_null(stmt_, index), index);
}

StepResult Statement::Step() {
    if (!stmt_ || bindFailed_) return StepResult::Error;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return StepResult::Row;
    if (rc == SQLITE_DONE) return StepResult::Done;
    ReportStatementError(sqlite3_db_handle(stmt_), sqlite3_sql(stmt_));
    sqlite3_reset(stmt_);
    return StepResult::Error;
}

bool Statement::Run() {
    StepResult r;
    while ((r = Step()) == StepResult::Row) {
    }
    Reset();
    return r == StepResult::Done;
}

void Statement::Reset() {
    bindFailed_ = false;
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

ColumnType Statement::TypeOf(int column) const {
    if (!stmt_) return ColumnType::Null;
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Float;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            return ColumnType::Null;
    }
}

int64_t Statement::ColumnInt64(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double Statement::ColumnDouble(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

std::string Statement::ColumnText(int column) const {
    if (!stmt_) return {};
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

std::vector<std::byte> Statement::ColumnBlob(int column) const {
    if (!stmt_) return {};
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    if (!data || size <= 0) return {};
    const auto* bytes = static_cast<const std::byte*>(data);
    return std::vector<std::byte>(bytes, bytes + size);
}

// --- Database ---

Database::Database() : storage_(Storage::Memory) {
    OpenInMemory();
}

Database::Database(std::filesystem::path path, int busyTimeoutMs)
    : path_(std::move(path)), lock_(path_.parent_path()) {
    const std::string name = path_.string();
    if (lock_.HeldElsewhere()) {
        storage_ = Storage::HeldElsewhere;
        Log::Error("Database " + name + ": the save folder is in use by another copy of the game" +
                   (lock_.Holder() ? " (process " + std::to_string(lock_.Holder()) + ")" : "") +
                   "; " + kFallback);
        OpenInMemory();
        return;
    }
    const bool existed = Present(path_);
    if (!existed) {
        KeepOrphanCompanions(path_);
        CreatePrivate(path_);
    }
    OpenError err = OpenFile(path_, busyTimeoutMs, &db_);
    if (!err) {
        if (sqlite3_db_readonly(db_, "main") == 1) {
            storage_ = Storage::ReadOnly;
            Log::Error("Database " + name + " is read-only: its saves are read, " + kSavingOff);
        }
        return;
    }
    if (!existed) {
        Log::Error("Database " + name + " cannot be created (" + err.message + "): " + kFallback);
        std::error_code ec;
        // Only the empty file made above; never a file that was there.
        if (std::filesystem::file_size(path_, ec) == 0 && !ec) std::filesystem::remove(path_, ec);
        storage_ = Storage::Unavailable;
        OpenInMemory();
        return;
    }
    const bool busy = (err.code & 0xff) == SQLITE_BUSY || (err.code & 0xff) == SQLITE_LOCKED;
    if (!IsCorrupt(err.code)) {
        bool withoutWal = false;
        // A file another connection is writing is not read around its lock.
        if (!busy && (db_ = OpenForReading(path_, busyTimeoutMs, &withoutWal))) {
            storage_ = Storage::ReadOnly;
            Log::Error("Database " + name + " cannot be opened for writing (" + err.message +
                       "); the file is kept as it is and read" +
                       (withoutWal ? " without its -wal file" : "") + ": " + kSavingOff);
            return;
        }
        Log::Error("Database " + name + " cannot be opened (" + err.message +
                   "); the file is kept as it is: " + kFallback);
        storage_ = Storage::Unavailable;
        OpenInMemory();
        return;
    }
    std::filesystem::path target;
    std::string failure;
    if (!MoveAside(path_, target, failure)) {
        Log::Error("Database " + name + " cannot be opened (" + err.message +
                   ") nor moved aside (" + failure + "): " + kFallback);
        storage_ = Storage::Unavailable;
        OpenInMemory();
        return;
    }
    movedAside_ = target;
    CreatePrivate(path_);
    if (OpenError fresh = OpenFile(path_, busyTimeoutMs, &db_)) {
        Log::Error("Database " + name + " cannot be opened (" + err.message + "): moved aside to " +
                   target.string() + "; a fresh one cannot be created (" + fresh.message +
                   "): " + kFallback);
        storage_ = Storage::Unavailable;
        OpenInMemory();
        return;
    }
    salvage_ = SalvageInto(db_, target);
    int64_t copied = 0;
    std::string damaged;
    for (const SalvagedTable& t : salvage_->tables) {
        copied += t.copied;
        if (!t.complete) damaged += (damaged.empty() ? "" : ", ") + t.name;
    }
    std::string kept = salvage_->schemaRead
                           ? std::to_string(copied) + " readable rows of " +
                                 std::to_string(salvage_->tables.size()) +
                                 " tables copied into it" +
                                 (damaged.empty() ? "" : " (rows lost in " + damaged + ")")
                           : "nothing in it could be read";
    Log::Error("Database " + name + " cannot be opened (" + err.message + "): moved aside to " +
               target.string() + "; a fresh one takes its place, " + kept);
}

void Database::OpenInMemory() {
    inMemory_ = true;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    OpenError err;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        err = MigrateCore(db_);
    } else {
        err.code = rc;
        err.message = sqlite3_errstr(rc);
    }
    if (err) {
        // Only out of memory gets here; statements on a null handle fail and report.
        Log::Error("Database: in-memory database failed (" + err.message + ")");
    }
}

Database::~Database() {
    sqlite3_close_v2(db_);
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        ReportStatementError(db_, sql);
        sqlite3_finalize(st);
        return Statement();
    }
    return Statement(st);
}

bool Database::Exec(std::string_view sql) {
    std::string text(sql);
    char* msg = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        Log::Error("SQLite: " + std::string(msg ? msg : sqlite3_errstr(rc)) + " in \"" +
                   Excerpt(sql) + "\"");
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

int Database::SchemaVersion(std::string_view module) {
    Statement st = Prepare("SELECT version FROM schema_versions WHERE module = ?");
    if (!st.BindText(1, module)) return -1;
    StepResult r = st.Step();
    if (r == StepResult::Error) return -1;
    return r == StepResult::Row ? static_cast<int>(st.ColumnInt64(0)) : 0;
}

bool Database::Migrate(std::string_view module, const std::vector<std::string_view>& steps) {
    const std::string name(module);
    int version = SchemaVersion(module);
    if (version < 0) return false;
    const int known = static_cast<int>(steps.size());
    if (version > known) {
        Log::Error("Database: " + name + " tables are at version " + std::to_string(version) +
                   " but this build knows " + std::to_string(known) +
                   "; written by a newer build, left as they are");
        return false;
    }
    for (int v = version; v < known; ++v) {
        Transaction tx(*this);
        if (!tx.Ok() || !Exec(steps[static_cast<size_t>(v)])) return false;
        Statement bump = Prepare(
            "INSERT INTO schema_versions (module, version) VALUES (?, ?) "
            "ON CONFLICT (module) DO UPDATE SET version = excluded.version");
        if (!bump.BindText(1, module) || !bump.BindInt64(2, v + 1) || !bump.Run()) return false;
        if (!tx.Commit()) return false;
    }
    TakeBackSalvagedTables();
    return true;
}

void Database::TakeBackSalvagedTables() {
    std::vector<std::string> kept;
    {
        Statement st = Prepare(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, ?) = ?");
        if (!st.BindInt64(1, static_cast<int64_t>(kSalvagedPrefix.size())) ||
            !st.BindText(2, kSalvagedPrefix))
            return;
        while (st.Step() == StepResult::Row) kept.push_back(st.ColumnText(0));
    }
    auto columns = [this](const std::string& table) {
        std::vector<std::string> out;
        Statement st = Prepare("SELECT name FROM pragma_table_info(?)");
        if (st.BindText(1, table))
            while (st.Step() == StepResult::Row) out.push_back(st.ColumnText(0));
        return out;
    };
    for (const std::string& name : kept) {
        const std::string table = name.substr(kSalvagedPrefix.size());
        const std::vector<std::string> now = columns(table);
        if (now.empty()) continue;  // its module has not made it again (yet)
        const std::vector<std::string> then = columns(name);
        std::string list;
        for (const std::string& c : now)
            if (std::find(then.begin(), then.end(), c) != then.end())
                list += (list.empty() ? "" : ", ") + Quoted(c);
        Transaction tx(*this);
        // The player's rows win over what a migration put in by default.
        const bool ok = tx.Ok() && !list.empty() &&
                        Exec("INSERT OR REPLACE INTO " + Quoted(table) + " (" + list + ") SELECT " +
                             list + " FROM " + Quoted(name)) &&
                        Exec("DROP TABLE " + Quoted(name)) && tx.Commit();
        if (ok) Log::Info("Database: the salvaged rows of " + table + " are back in place");
    }
}

int64_t Database::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::Changes() const {
    return sqlite3_changes(db_);
}

bool Database::InTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

// --- Transaction ---

// One name for every level: SQLite releases and rolls back to the innermost of that name,
// which is ours as long as transactions nest as scopes do.
constexpr const char* kSavepoint = "engine_tx";

Transaction::Transaction(Database& db) : db_(db) {
    nested_ = db_.InTransaction();
    active_ = db_.Exec(nested_ ? std::string("SAVEPOINT ") + kSavepoint : "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    Rollback();
}

bool Transaction::Commit() {
    if (!active_) return false;
    if (!db_.Exec(nested_ ? std::string("RELEASE ") + kSavepoint : "COMMIT")) {
        // COMMIT may fail and leave the transaction open (busy); Rollback then ends it.
        return false;
    }
    active_ = false;
    return true;
}

void Transaction::Rollback() {
    if (!active_) return;
    active_ = false;
    // An error such as a full disk may already have rolled the whole transaction back.
    if (!db_.InTransaction()) return;
    if (nested_) {
        db_.Exec(std::string("ROLLBACK TO ") + kSavepoint + "; RELEASE " + kSavepoint);
    } else {
        db_.Exec("ROLLBACK");
    }
}

}  // namespace engine
