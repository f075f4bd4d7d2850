/*
 * Drives the save database through opening, recovery, statements, transactions, migrations and
 * disk faults, mostly against real files in temporary folders. A typical recovery test builds a
 * file and closes it, damages or blocks it, opens it again, then checks the storage chosen, what
 * lies beside the file, the error lines and the rows. The helpers that edit bytes go around
 * SQLite, so no connection may be open while they write. Inner scopes matter for the same reason:
 * they close one Database before the next opens the path, so that what is read back came from
 * disk.
 */
#include "platform/engine/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/FaultyVfs.h"
#include "engine/TempFolder.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the caller opens it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        // A linear congruential generator: a seed gives the same bytes on every run, so a failure
        // can be repeated. Unsigned overflow wraps by definition, and bits 16 to 23 are taken
        // because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// The -wal and -shm companions are returned too, since their names also contain .broken-, and the
// order is not fixed. Tests that count or compare have to allow for both.
std::vector<std::filesystem::path> BrokenFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".broken-") != std::string::npos)
            out.push_back(e.path());
    return out;
}

// A table that proves the database takes writes and gives them back.
void AddNote(Database& db, std::string_view text) {
    // A failed ASSERT leaves just this helper, and the calling test goes on. Migrate can be called
    // each time: the list has one step, and once that is recorded the call changes nothing.
    ASSERT_TRUE(db.Migrate("notes", {"CREATE TABLE notes (text TEXT NOT NULL)"}));
    Statement st = db.Prepare("INSERT INTO notes (text) VALUES (?)");
    ASSERT_TRUE(st.BindText(1, text));
    ASSERT_TRUE(st.Run());
}

std::vector<std::string> Notes(Database& db) {
    std::vector<std::string> out;
    // The rowid order is the order of insertion here. If the table is missing, the statement
    // fails, the loop body does not run and the list is empty, which looks the same as a table
    // without rows.
    Statement st = db.Prepare("SELECT text FROM notes ORDER BY rowid");
    while (st.Step() == StepResult::Row) out.push_back(st.ColumnText(0));
    return out;
}

std::string PragmaText(Database& db, const char* sql) {
    Statement st = db.Prepare(sql);
    return st.Step() == StepResult::Row ? st.ColumnText(0) : "<none>";
}

// A sound database of several pages, some of them free, closed when this returns.
void MakeDatabaseWithRows(const std::filesystem::path& path) {
    Database db(path);
    ASSERT_FALSE(db.InMemory());
    ASSERT_TRUE(db.Migrate("fill", {"CREATE TABLE fill (id INTEGER PRIMARY KEY, text TEXT)"}));
    Transaction tx(db);
    Statement st = db.Prepare("INSERT INTO fill (text) VALUES (?)");
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(st.BindText(1, std::string(100, static_cast<char>('a' + i % 26))));
        ASSERT_TRUE(st.Run());
    }
    ASSERT_TRUE(db.Exec("DELETE FROM fill WHERE id > 200"));
    ASSERT_TRUE(tx.Commit());
}

}  // namespace

TEST(DatabaseOpen, WalWithFullSyncAndEveryColumnTypeSurvivesReopen) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    // The explicit length keeps the bytes after the embedded zero, where building from a plain C
    // string would stop. Change the literal and the count has to follow.
    const std::string text("日本語 'quoted' \"double\" ; DROP TABLE t; --\0tail", 52);
    const std::vector<std::byte> blob{std::byte{0}, std::byte{0xff}, std::byte{0x27}};
    {
        LogCapture log;
        Database db(path);
        EXPECT_EQ(log.ErrorCount(), 0u);
        EXPECT_FALSE(db.InMemory());
        EXPECT_EQ(PragmaText(db, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(PragmaText(db, "PRAGMA synchronous"), "2");  // FULL
        EXPECT_EQ(PragmaText(db, "PRAGMA busy_timeout"), "5000");
        ASSERT_TRUE(db.Migrate("t", {"CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n)"}));
        Statement st = db.Prepare("INSERT INTO t VALUES (?, ?, ?, ?, ?)");
        ASSERT_TRUE(st.BindInt64(1, std::numeric_limits<int64_t>::min()));
        ASSERT_TRUE(st.BindDouble(2, -0.1));
        ASSERT_TRUE(st.BindText(3, text));
        ASSERT_TRUE(st.BindBlob(4, blob.data(), blob.size()));
        ASSERT_TRUE(st.BindNull(5));
        ASSERT_TRUE(st.Run());
        // The statement is bound again straight after Run, without a reset in between, so Run must
        // leave it ready for new values.
        ASSERT_TRUE(st.BindInt64(1, std::numeric_limits<int64_t>::max()));
        ASSERT_TRUE(st.BindDouble(2, 1e300));
        ASSERT_TRUE(st.BindText(3, ""));
        // SQLite's own bind call turns a null blob pointer into NULL, so the wrapper has to handle
        // size 0 separately for the type check after reopening to find a blob.
        ASSERT_TRUE(st.BindBlob(4, nullptr, 0));
        ASSERT_TRUE(st.BindInt64(5, 7));
        ASSERT_TRUE(st.Run());
    }
    Database db(path);
    Statement st = db.Prepare("SELECT i, r, s, b, n FROM t ORDER BY rowid");
    ASSERT_EQ(st.Step(), StepResult::Row);
    EXPECT_EQ(st.ColumnInt64(0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(st.ColumnDouble(1), -0.1);
    EXPECT_EQ(st.ColumnText(2), text);
    EXPECT_EQ(st.ColumnBlob(3), blob);
    EXPECT_EQ(st.TypeOf(4), ColumnType::Null);
    ASSERT_EQ(st.Step(), StepResult::Row);
    EXPECT_EQ(st.ColumnInt64(0), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(st.ColumnDouble(1), 1e300);
    EXPECT_EQ(st.TypeOf(2), ColumnType::Text);  // empty text, not NULL
    EXPECT_EQ(st.ColumnText(2), "");
    EXPECT_EQ(st.TypeOf(3), ColumnType::Blob);  // empty blob, not NULL
    EXPECT_TRUE(st.ColumnBlob(3).empty());
    EXPECT_EQ(st.TypeOf(4), ColumnType::Integer);
    EXPECT_EQ(st.Step(), StepResult::Done);
}

TEST(DatabaseRecovery, BrokenFileIsMovedAsideWithItsCompanionsAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> breakFile;
        bool companions;  // garbage -wal and -shm beside it
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const auto& p) { WriteAll(p, Garbage(5000, 1)); }, true},
        {"garbage after a valid header",
         [](const auto& p) {
             // The signature is 16 bytes with its closing zero, hence the explicit length. What
             // follows it is noise, so a check of the signature alone would accept this file.
             WriteAll(p, std::string("SQLite format 3\0", 16) + Garbage(8000, 2));
         },
         false},
        {"damaged pages inside a valid file",
         [](const auto& p) {
             MakeDatabaseWithRows(p);
             std::string bytes = ReadAll(p);
             ASSERT_GT(bytes.size(), 4u * 4096u);
             // With pages of 4096 bytes this overwrites pages 2 to 4, bytes 4096 to 16383. Page 1,
             // with the header and the schema, stays good, so the damage is found only by reading
             // further into the file.
             bytes.replace(4096, 3 * 4096, Garbage(3 * 4096, 3));
             WriteAll(p, bytes);
         },
         false},
        {"free-page count that quick_check refutes",
         [](const auto& p) {
             MakeDatabaseWithRows(p);
             std::string bytes = ReadAll(p);
             // The count is a big-endian 32-bit number at offset 36, so byte 39 is its lowest.
             // Adding 3 makes it disagree with the real free list while the rows stay intact, so
             // plain reads of the table would notice nothing.
             bytes[39] = static_cast<char>(bytes[39] + 3);  // header: number of free pages
             WriteAll(p, bytes);
         },
         false},
    };
    const std::regex movedName(R"(novel\.db\.broken-\d{8}-\d{6}(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const auto path = dir / "novel.db";
        c.breakFile(path);
        if (c.companions) {
            WriteAll(dir / "novel.db-wal", "wal bytes");
            WriteAll(dir / "novel.db-shm", "shm bytes");
        }
        const std::string original = ReadAll(path);

        LogCapture log;
        std::filesystem::path moved;
        {
            Database db(path);
            // Finding the damage, moving the file and starting a new one must together log a
            // single line, and that line names both paths.
            ASSERT_EQ(log.ErrorCount(), 1u);
            const std::string line = log.Errors()[0];
            moved = db.MovedAsidePath();
            EXPECT_NE(line.find(path.string()), std::string::npos) << line;
            EXPECT_NE(line.find(moved.string()), std::string::npos) << line;
            EXPECT_TRUE(std::regex_match(moved.filename().string(), movedName)) << moved;
            EXPECT_EQ(moved.parent_path(), dir.Path());
            EXPECT_EQ(ReadAll(moved), original);
            if (c.companions) {
                EXPECT_EQ(ReadAll(moved.string() + "-wal"), "wal bytes");
                // SQLite rebuilds the shared-memory index on open; it holds no data of its own.
                EXPECT_TRUE(std::filesystem::exists(moved.string() + "-shm"));
            }
            EXPECT_FALSE(db.InMemory());
            AddNote(db, "fresh");
        }
        Database again(path);
        EXPECT_EQ(Notes(again), std::vector<std::string>{"fresh"});
        EXPECT_EQ(log.ErrorCount(), 1u);
        // What is left beside the file belongs to the first move, either the moved file or a
        // companion whose name extends it, so the second open moved nothing.
        for (const auto& f : BrokenFiles(dir.Path()))
            EXPECT_TRUE(f.filename().string().starts_with(moved.filename().string())) << f;
    }
}

TEST(DatabaseRecovery, NeverOverwritesAnEarlierBrokenFile) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    // Earlier broken files under the names the next seconds would get.
    std::vector<std::filesystem::path> decoys;
    // The stamps run from one second ago to two seconds ahead, so the name is taken even if the
    // clock ticks over before the open. They are in local time, like the names the database gives.
    for (std::time_t t = std::time(nullptr) - 1, end = t + 4; t < end; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        decoys.push_back(dir / (std::string("novel.db.broken-") + stamp));
        WriteAll(decoys.back(), "earlier " + decoys.back().string());
    }
    WriteAll(path, Garbage(3000, 4));
    const std::string original = ReadAll(path);

    LogCapture log;
    Database db(path);
    EXPECT_EQ(log.ErrorCount(), 1u);
    for (const auto& d : decoys) {
        EXPECT_NE(db.MovedAsidePath(), d);
        EXPECT_EQ(ReadAll(d), "earlier " + d.string());
    }
    EXPECT_EQ(ReadAll(db.MovedAsidePath()), original);
    EXPECT_EQ(BrokenFiles(dir.Path()).size(), decoys.size() + 1);
}

TEST(DatabaseRecovery, HealthyFileLockedByAnotherConnectionStaysInPlace) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // A plain connection leaves a new file in rollback-journal mode, where BEGIN EXCLUSIVE keeps
    // readers out as well. The Database under test cannot read the file at all, though nothing is
    // wrong with it.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE kept (x); INSERT INTO kept VALUES (42);"
                           "BEGIN EXCLUSIVE; INSERT INTO kept VALUES (43);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        Database db(path, 20);
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.Contains(path.string()));
        // Busy is not broken: moving the file away would take it from under the other connection,
        // so this run works in memory and its note is gone when the scope ends.
        EXPECT_TRUE(db.InMemory());
        EXPECT_TRUE(db.MovedAsidePath().empty());
        EXPECT_TRUE(BrokenFiles(dir.Path()).empty());
        AddNote(db, "this run only");
        EXPECT_EQ(Notes(db), std::vector<std::string>{"this run only"});
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    Database db(path);
    Statement st = db.Prepare("SELECT count(*) FROM kept");
    ASSERT_EQ(st.Step(), StepResult::Row);
    EXPECT_EQ(st.ColumnInt64(0), 2);
}

TEST(DatabaseRecovery, FileThatCannotBeCreatedFallsBackToMemory) {
    test::TempFolder dir;
    // SQLite creates a missing file but not a missing folder, so this open fails.
    const auto path = dir / "missing-folder" / "novel.db";
    LogCapture log;
    Database db(path);
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains(path.string()));
    EXPECT_TRUE(db.InMemory());
    AddNote(db, "a");
    AddNote(db, "b");
    EXPECT_EQ(Notes(db), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DatabaseStatements, ErrorsAreReportedOnceAndReturned) {
    Database db;
    ASSERT_TRUE(db.Migrate("u", {"CREATE TABLE u (k TEXT PRIMARY KEY, v INTEGER)"}));
    Statement seed = db.Prepare("INSERT INTO u VALUES ('taken', 1)");
    ASSERT_TRUE(seed.Run());

    struct Case {
        const char* name;
        std::function<bool(Database&)> run;  // true when the call reported success
        const char* message;
    };
    const std::vector<Case> cases = {
        {"syntax error at prepare",
         [](Database& d) {
             // Step and Run on a statement that did not compile have to fail quietly: the error
             // was logged at Prepare, and the case allows one line in all.
             Statement st = d.Prepare("SELEC 1");
             return st.Valid() || st.Step() != StepResult::Error || st.Run();
         },
         "syntax error"},
        {"constraint at step",
         [](Database& d) {
             Statement st = d.Prepare("INSERT INTO u VALUES (?, 2)");
             st.BindText(1, "taken");
             return st.Run();
         },
         "UNIQUE constraint failed"},
        {"bind out of range",
         [](Database& d) {
             // There is one placeholder, so binding index 2 is refused and bound is false. Run is
             // then still called and must fail because of that earlier bind, without logging
             // again. If it went ahead, the row ('fresh', 3) or a NULL key would be stored, since
             // SQLite accepts NULL in a TEXT primary key.
             Statement st = d.Prepare("INSERT INTO u VALUES (?, 3)");
             bool bound = st.BindText(1, "fresh") && st.BindInt64(2, 9);
             return bound || st.Run();
         },
         "column index out of range"},
        {"exec", [](Database& d) { return d.Exec("DROP TABLE nothing_here"); }, "no such table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(c.run(db));
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.message), std::string::npos) << log.Errors()[0];
    }
    // The refused half-bound insert did not store NULL in place of its value.
    Statement count = db.Prepare("SELECT count(*) FROM u");
    ASSERT_EQ(count.Step(), StepResult::Row);
    EXPECT_EQ(count.ColumnInt64(0), 1);
}

TEST(DatabaseTransaction, RollsBackUnlessCommittedAndNestsAsSavepoints) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    {
        Database db(path);
        // This creates the notes table outside a transaction. Were it created inside the one that
        // is dropped next, the rollback would remove the table as well.
        AddNote(db, "before");
        {
            Transaction tx(db);
            ASSERT_TRUE(tx.Ok());
            AddNote(db, "dropped");
        }
        {
            Transaction outer(db);
            AddNote(db, "outer");
            {
                // There is no Commit, so leaving this block rolls back to the inner savepoint:
                // "inner dropped" goes, while "outer", written before it, stays in the open
                // transaction.
                Transaction inner(db);
                ASSERT_TRUE(inner.Ok());
                AddNote(db, "inner dropped");
            }
            {
                Transaction inner(db);
                AddNote(db, "inner kept");
                ASSERT_TRUE(inner.Commit());
            }
            EXPECT_EQ(Notes(db), (std::vector<std::string>{"before", "outer", "inner kept"}));
            ASSERT_TRUE(outer.Commit());
        }
        {
            Transaction outer(db);
            Transaction inner(db);
            AddNote(db, "inner of a dropped outer");
            // Committing an inner transaction only releases its savepoint. The outer one is
            // destroyed without a Commit and takes the row with it, which is why the reopened file
            // must not hold it.
            ASSERT_TRUE(inner.Commit());
        }
        EXPECT_FALSE(db.InTransaction());
    }
    Database db(path);
    EXPECT_EQ(Notes(db), (std::vector<std::string>{"before", "outer", "inner kept"}));
}

TEST(DatabaseMigrate, AppliesOnlyNewStepsAndRefusesNewerVersions) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    const std::string_view a = "CREATE TABLE a (x)";
    const std::string_view b = "ALTER TABLE a ADD COLUMN y";
    {
        Database db(path);
        // A module's version is the number of its steps that have been applied, so steps can be
        // appended to a list but not removed or reordered.
        ASSERT_TRUE(db.Migrate("m", {a}));
        EXPECT_EQ(db.SchemaVersion("m"), 1);
    }
    Database db(path);
    LogCapture log;
    // Re-running step a would fail on the existing table.
    ASSERT_TRUE(db.Migrate("m", {a, b}));
    EXPECT_EQ(db.SchemaVersion("m"), 2);
    EXPECT_TRUE(db.Exec("INSERT INTO a (x, y) VALUES (1, 2)"));
    EXPECT_EQ(db.SchemaVersion("other"), 0);
    EXPECT_EQ(log.ErrorCount(), 0u);

    // An older build meets the newer tables: refused, untouched.
    EXPECT_FALSE(db.Migrate("m", {a}));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.Contains("newer build"));
    EXPECT_EQ(db.SchemaVersion("m"), 2);

    // A failing step is rolled back with its version; the steps before it stay.
    log.Clear();
    // In the second step the first statement succeeds and the second fails, because n exists from
    // step one. The rollback has to take n2 with it, which the last check proves, and leave the
    // version at 1.
    EXPECT_FALSE(
        db.Migrate("n", {"CREATE TABLE n (x)", "CREATE TABLE n2 (x); CREATE TABLE n (x)"}));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_EQ(db.SchemaVersion("n"), 1);
    EXPECT_TRUE(db.Exec("INSERT INTO n VALUES (1)"));
    LogCapture quiet;
    EXPECT_FALSE(db.Exec("INSERT INTO n2 VALUES (1)"));
}

namespace {

// One page of the file, overwritten with garbage, so that SQLite finds it damaged.
void DamagePage(const std::filesystem::path& path, int64_t pageno) {
    std::string bytes = ReadAll(path);
    // Pages are numbered from 1: page 3 starts at 2 * 4096 = 8192. The size must match the page
    // size of the file. The page number also seeds the garbage, so two damaged pages do not get
    // the same bytes.
    const size_t at = static_cast<size_t>(pageno - 1) * 4096;
    ASSERT_LE(at + 4096, bytes.size());
    bytes.replace(at, 4096, Garbage(4096, static_cast<unsigned>(pageno)));
    WriteAll(path, bytes);
}

// The leaf pages of a table, in key order.
std::vector<int64_t> LeafPages(const std::filesystem::path& path, const char* table) {
    sqlite3* db = nullptr;
    std::vector<int64_t> out;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // dbstat is a virtual table that exists only in SQLite builds with it enabled. Its path column
    // sorts the pages by their place in the tree, which page numbers do not tell. The table name
    // goes into the SQL as it stands, so callers should pass plain literals.
    std::string sql = std::string("SELECT pageno FROM dbstat WHERE name = '") + table +
                      "' AND pagetype = 'leaf' ORDER BY path";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

int64_t Count(Database& db, const std::string& sql) {
    Statement st = db.Prepare(sql);
    return st.Step() == StepResult::Row ? st.ColumnInt64(0) : -1;
}

// For writes that may be refused: unlike AddNote this neither migrates nor asserts, so the notes
// table has to exist already.
bool TryNote(Database& db, std::string_view text) {
    Statement st = db.Prepare("INSERT INTO notes (text) VALUES (?)");
    return st.BindText(1, text) && st.Run();
}

}  // namespace

TEST(DatabaseRecovery, DamagedPagesAreSalvagedRowByRowIntoTheFreshFile) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    {
        Database db(path);
        ASSERT_TRUE(
            db.Migrate("kv", {"CREATE TABLE rows (id INTEGER PRIMARY KEY, text TEXT)",
                              "CREATE TABLE kv (key TEXT PRIMARY KEY, value) WITHOUT ROWID"}));
        Transaction tx(db);
        Statement row = db.Prepare("INSERT INTO rows (text) VALUES (?)");
        Statement kv = db.Prepare("INSERT INTO kv VALUES (?, ?)");
        for (int i = 0; i < 900; ++i) {
            ASSERT_TRUE(row.BindText(1, std::string(200, static_cast<char>('a' + i % 26))));
            ASSERT_TRUE(row.Run());
            char key[16];
            // Zero-padded, so that text order is numeric order and the key comparisons further
            // down pick out the first and the last keys.
            std::snprintf(key, sizeof key, "key%04d", i);
            ASSERT_TRUE(kv.BindText(1, key));
            ASSERT_TRUE(kv.BindInt64(2, i));
            ASSERT_TRUE(kv.Run());
        }
        ASSERT_TRUE(tx.Commit());
    }
    // Two damaged leaves of the rowid table (rows between them are readable) and one of the
    // other.
    const std::vector<int64_t> rowLeaves = LeafPages(path, "rows");
    const std::vector<int64_t> kvLeaves = LeafPages(path, "kv");
    // Ten or more leaves keep readable ones before, between and after the damaged indexes 2 and 6.
    // Three or more give the middle leaf of kv a neighbour on both sides.
    ASSERT_GE(rowLeaves.size(), 10u);
    ASSERT_GE(kvLeaves.size(), 3u);
    DamagePage(path, rowLeaves[2]);
    DamagePage(path, rowLeaves[6]);
    DamagePage(path, kvLeaves[kvLeaves.size() / 2]);
    const std::string damaged = ReadAll(path);

    LogCapture log;
    Database db(path);
    ASSERT_FALSE(db.MovedAsidePath().empty());
    EXPECT_EQ(ReadAll(db.MovedAsidePath()), damaged);
    ASSERT_TRUE(db.Salvage().has_value());
    const Database::SalvageReport& report = *db.Salvage();
    EXPECT_TRUE(report.schemaRead);
    EXPECT_EQ(log.ErrorCount(), 1u);

    const int64_t rows = Count(db, "SELECT count(*) FROM rows");
    const int64_t keys = Count(db, "SELECT count(*) FROM kv");
    // A leaf holds about 17 of these rows and a few hundred keys: only those are gone.
    EXPECT_GE(rows, 900 - 2 * 20);
    EXPECT_LT(rows, 900);
    EXPECT_GT(keys, 0);
    EXPECT_LT(keys, 900);
    // Ids 881 to 900 are 20 rows beyond the second damaged leaf, so the salvage must carry on past
    // damage instead of stopping at the first error.
    EXPECT_EQ(Count(db, "SELECT count(*) FROM rows WHERE id > 880"), 20)
        << "rows after the last damage";
    EXPECT_GT(Count(db, "SELECT count(*) FROM kv WHERE key > 'key0890'"), 0);
    EXPECT_GT(Count(db, "SELECT count(*) FROM kv WHERE key < 'key0010'"), 0);
    for (const Database::SalvagedTable& t : report.tables) {
        SCOPED_TRACE(t.name);
        if (t.name == "rows") {
            EXPECT_FALSE(t.complete);
            EXPECT_EQ(t.copied, rows);
        } else if (t.name == "kv") {
            EXPECT_FALSE(t.complete);
            EXPECT_EQ(t.copied, keys);
            EXPECT_EQ(t.lost, -1) << "no index to count what was there";
        } else {
            EXPECT_EQ(t.name, "schema_versions");
            EXPECT_TRUE(t.complete);
        }
    }
    EXPECT_EQ(report.tables.size(), 3u);
    // The salvaged versions keep the migrations from running again over the copied tables.
    EXPECT_EQ(db.SchemaVersion("kv"), 2);
    EXPECT_EQ(PragmaText(db, "PRAGMA integrity_check"), "ok");
}

// With the page of the module versions damaged, the migrations must not run over copied
// tables (they would fail for good and saving would stay off); the copies wait until their
// module has made its tables again, then their rows are back, the player's over defaults.
TEST(DatabaseRecovery, LostModuleVersionsLeaveTheCopiesForTheirModules) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    const std::vector<std::string_view> kvSteps = {
        "CREATE TABLE kv (key TEXT PRIMARY KEY, value) WITHOUT ROWID",
        "INSERT INTO kv VALUES ('volume', 'default')", "CREATE INDEX kv_by_value ON kv (value)"};
    {
        Database db(path);
        ASSERT_TRUE(db.Migrate("kv", kvSteps));
        AddNote(db, "first");
        AddNote(db, "second");
        // The saved value differs from the 'default' that the second step inserts under the same
        // key, so after the salvage the two compete and the result shows which one wins.
        ASSERT_TRUE(db.Exec("UPDATE kv SET value = 'player' WHERE key = 'volume'"));
        ASSERT_TRUE(db.Exec("INSERT INTO kv VALUES ('name', 'べるな')"));
    }
    const std::vector<int64_t> versions = LeafPages(path, "schema_versions");
    // The versions of both modules share one leaf, so damaging it loses them together, while the
    // pages of kv and notes stay readable.
    ASSERT_EQ(versions.size(), 1u);
    DamagePage(path, versions[0]);

    LogCapture log;
    Database db(path);
    ASSERT_TRUE(db.Salvage().has_value());
    // With its version lost, kv counts as new and its three steps run again. The first would fail
    // on an existing table if the salvaged copy were already in place under the name kv.
    EXPECT_TRUE(db.Migrate("kv", kvSteps)) << (log.Errors().empty() ? "" : log.Errors().back());
    EXPECT_EQ(Notes(db), std::vector<std::string>{}) << "notes has not migrated yet";
    AddNote(db, "third");  // migrates notes, which takes its salvaged rows back first
    EXPECT_EQ(Notes(db), (std::vector<std::string>{"first", "second", "third"}));
    Statement kv = db.Prepare("SELECT key, value FROM kv ORDER BY key");
    std::vector<std::string> rows;
    while (kv.Step() == StepResult::Row) rows.push_back(kv.ColumnText(0) + "=" + kv.ColumnText(1));
    EXPECT_EQ(rows, (std::vector<std::string>{"name=べるな", "volume=player"}));
    EXPECT_EQ(db.SchemaVersion("kv"), 3);
    // The copies set aside have names that start with salvaged, and must be gone once both modules
    // have taken their rows back.
    EXPECT_EQ(Count(db, "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'salvaged%'"), 0);
    EXPECT_EQ(PragmaText(db, "PRAGMA integrity_check"), "ok");
}

TEST(DatabaseRecovery, AWalWithoutItsDatabaseIsKeptNotDropped) {
    struct Case {
        const char* name;
        bool earlierMove;  // a moved-aside file that lacks its -wal (a move cut short)
    };
    for (const Case& c : {Case{"alone", false}, Case{"beside the moved-aside file", true}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const auto path = dir / "novel.db";
        const auto earlier = dir / "novel.db.broken-20250101-000000";
        if (c.earlierMove) WriteAll(earlier, "earlier main file");
        // This file has to be moved before SQLite opens the path: beside a new, empty database
        // SQLite would discard the old -wal.
        WriteAll(dir / "novel.db-wal", "orphan wal bytes");
        LogCapture log;
        Database db(path);
        EXPECT_FALSE(db.InMemory());
        EXPECT_EQ(log.ErrorCount(), 1u);
        std::vector<std::filesystem::path> kept;
        for (const auto& f : BrokenFiles(dir.Path())) {
            if (f.string().ends_with("-wal")) kept.push_back(f);
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadAll(kept[0]), "orphan wal bytes");
        EXPECT_TRUE(log.Contains(kept[0].string()));
        if (c.earlierMove) {
            // The leftover gets the earlier file's exact name plus -wal instead of a new stamp, so
            // that the two match again as a database and its log.
            EXPECT_EQ(kept[0], earlier.string() + "-wal");
        }
    }
}

TEST(DatabaseOpen, NewFilesAreTheOwnersAlone) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    Database db(path);
    AddNote(db, "x");
    // Checked while the connection is open, because the last clean close in WAL mode removes the
    // -wal. The note written before makes sure that there is one.
    for (const auto& p : {path, std::filesystem::path(path.string() + "-wal")}) {
        SCOPED_TRACE(p.string());
        ASSERT_TRUE(std::filesystem::exists(p));
        EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST(DatabaseFaults, FullOrReadOnlyDiskKeepsTheSavesAndTheNextWriteTriesAgain) {
    struct Case {
        const char* name;
        bool full;
        bool readOnly;
        Database::Storage storage;
    };
    const std::vector<Case> cases = {
        {"nearly full disk (the -shm cannot grow, writes fail)", true, false,
         Database::Storage::File},
        {"read-only folder and file", false, true, Database::Storage::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const auto path = dir / "novel.db";
        {
            Database db(path);
            AddNote(db, "kept");
        }
        LogCapture log;
        {
            // Declared before the Database, so it is in place when the file is opened and, as
            // locals are destroyed in reverse order, still there when it closes.
            test::FaultyVfs vfs;
            vfs.diskFull = c.full;
            vfs.readOnly = c.readOnly;
            Database db(path);
            // A full disk still counts as File storage, so the same connection can save again
            // later. The read-only case is recognised at open, and there saving is off.
            EXPECT_EQ(db.GetStorage(), c.storage);
            EXPECT_TRUE(db.MovedAsidePath().empty());
            EXPECT_TRUE(BrokenFiles(dir.Path()).empty());
            EXPECT_EQ(Notes(db), std::vector<std::string>{"kept"}) << "the saves are read";
            EXPECT_FALSE(TryNote(db, "refused"));
            if (c.full) {
                // Shows that the insert failed on refused disk writes and not for some other
                // reason before it reached the disk.
                EXPECT_GT(vfs.refusedWrites, 0);
                // Space is back: the same connection writes again.
                vfs.diskFull = false;
                EXPECT_TRUE(TryNote(db, "after"));
            } else {
                EXPECT_TRUE(db.SavingOff());
            }
        }
        Database db(path);
        EXPECT_EQ(db.GetStorage(), Database::Storage::File);
        EXPECT_EQ(Notes(db), c.full ? (std::vector<std::string>{"kept", "after"})
                                    : std::vector<std::string>{"kept"});
        EXPECT_TRUE(BrokenFiles(dir.Path()).empty());
    }
}
