#include "platform/engine/Database.h"

#include <sqlite3.h>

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

// These leave the file healthy as far as we know: moving it aside would hide good saves.
bool KeepInPlace(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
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

Database::Database() {
    OpenInMemory();
}

Database::Database(std::filesystem::path path, int busyTimeoutMs) : path_(std::move(path)) {
    const std::string name = path_.string();
    const bool existed = Present(path_);
    OpenError err = OpenFile(path_, busyTimeoutMs, &db_);
    if (!err) return;

    if (!existed) {
        Log::Error("Database " + name + " cannot be created (" + err.message + "): " + kFallback);
        OpenInMemory();
        return;
    }
    if (KeepInPlace(err.code)) {
        Log::Error("Database " + name + " cannot be opened (" + err.message +
                   "); the file is kept as it is: " + kFallback);
        OpenInMemory();
        return;
    }
    std::filesystem::path target;
    std::string failure;
    if (!MoveAside(path_, target, failure)) {
        Log::Error("Database " + name + " cannot be opened (" + err.message +
                   ") nor moved aside (" + failure + "): " + kFallback);
        OpenInMemory();
        return;
    }
    movedAside_ = target;
    Log::Error("Database " + name + " cannot be opened (" + err.message + "): moved aside to " +
               target.string() + "; starting a fresh one");
    err = OpenFile(path_, busyTimeoutMs, &db_);
    if (err) {
        Log::Error("Database " + name + " cannot be created (" + err.message + "): " + kFallback);
        OpenInMemory();
    }
}

void Database::OpenInMemory() {
    inMemory_ = true;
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
    return true;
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
