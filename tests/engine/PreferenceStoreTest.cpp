/*
 * Checks typed preferences kept in an SQLite table, and the static PlayerPrefs calls that reach
 * them through the current World. The persistence tests open a Database on a file in a temporary
 * folder, put a PreferenceStore over it, write, let both go out of scope and open the file again,
 * so that the later reads show what reached the file. The store is declared after its Database and
 * so is destroyed before it. Where a failure is expected, a LogCapture opened just before the call
 * counts the errors it logs.
 */
#include "platform/engine/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// Pasted into SQL text, this key would close the string literal and drop the table. It survives as
// a plain key only if keys are bound as parameters.
const std::string kSqlKey = "'); DROP TABLE preferences; --";

struct IntCase {
    std::string key;
    int value;
};
struct FloatCase {
    std::string key;
    float value;
};
struct StringCase {
    std::string key;
    std::string value;
};

// The two limits of int check that no value is narrowed or clamped on its way through the
// database.
const std::vector<IntCase> kInts = {
    {"Stamina", 5}, {"min", INT_MIN}, {"max", INT_MAX}, {"", 0}, {kSqlKey, -1}};
// Negative zero and the smallest denormal are easily lost to a comparison with 0 or to rounding,
// so both have to come back exactly.
const std::vector<FloatCase> kFloats = {{"Volume", 0.75f},
                                        {"whole", 3.0f},  // must stay a float, not become an int
                                        {"negative zero", -0.0f},
                                        {"infinity", std::numeric_limits<float>::infinity()},
                                        {"smallest", std::numeric_limits<float>::denorm_min()}};
// The length 3 is passed explicitly because a string built from the bare literal would stop at the
// nul and hold only "a". The last key is made of LIKE and GLOB wildcards, so a lookup by pattern
// instead of equality could match other keys.
const std::vector<StringCase> kStrings = {{"名前", "さくら"},
                                          {"empty", ""},
                                          {"with nul", std::string("a\0b", 3)},
                                          {"quoted", "it's \"x\"; DELETE FROM preferences"},
                                          {"50%_off*", "%"}};

}  // namespace

TEST(PreferenceStore, EveryTypeRoundTripsAcrossReopenWithKeysStoredVerbatim) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    {
        Database db(path);
        PreferenceStore prefs(db);
        for (const auto& c : kInts) ASSERT_TRUE(prefs.SetInt(c.key, c.value)) << c.key;
        for (const auto& c : kFloats) ASSERT_TRUE(prefs.SetFloat(c.key, c.value)) << c.key;
        for (const auto& c : kStrings) ASSERT_TRUE(prefs.SetString(c.key, c.value)) << c.key;
        // Over a stored 0.0: a bitwise different value must still be written.
        ASSERT_TRUE(prefs.SetFloat("zero then negative", 0.0f));
        ASSERT_TRUE(prefs.SetFloat("zero then negative", -0.0f));
    }
    Database db(path);
    PreferenceStore prefs(db);
    // The default 12345 is none of the stored values, so a key that was lost can't pass by
    // accident.
    for (const auto& c : kInts) EXPECT_EQ(prefs.GetInt(c.key, 12345), c.value) << c.key;
    for (const auto& c : kFloats) {
        EXPECT_EQ(prefs.GetFloat(c.key, 99.0f), c.value) << c.key;
        // EXPECT_EQ treats -0.0f and 0.0f as equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(prefs.GetFloat(c.key)), std::signbit(c.value)) << c.key;
        // A stored float is not converted for an int read: even "whole", 3.0, gives the default
        // -7.
        EXPECT_EQ(prefs.GetInt(c.key, -7), -7) << c.key;
    }
    for (const auto& c : kStrings) EXPECT_EQ(prefs.GetString(c.key, "?"), c.value) << c.key;
    // The default 1.0f has no sign bit, so a missing key fails here just as a stored +0.0 would.
    EXPECT_TRUE(std::signbit(prefs.GetFloat("zero then negative", 1.0f)));

    // The count goes past the store to the table itself: one row under exactly this key means that
    // it was neither altered nor run as SQL.
    Statement st = db.Prepare("SELECT count(*) FROM preferences WHERE key = ?");
    ASSERT_TRUE(st.BindText(1, kSqlKey));
    ASSERT_EQ(st.Step(), StepResult::Row);
    EXPECT_EQ(st.ColumnInt64(0), 1);
}

TEST(PreferenceStore, MissingKeysAndOtherTypesReadAsTheDefault) {
    Database db;
    PreferenceStore prefs(db);
    ASSERT_TRUE(prefs.SetInt("int", 1));
    ASSERT_TRUE(prefs.SetFloat("float", 2.5f));
    // The text looks like a number on purpose: GetInt must still give its default rather than
    // parse it.
    ASSERT_TRUE(prefs.SetString("string", "3"));

    // Four keys go through three typed getters, twelve reads in all, and just the three whose type
    // matches the stored one return a value.
    for (const char* key : {"int", "float", "string", "missing"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        EXPECT_EQ(prefs.HasKey(k), k != "missing");
        EXPECT_EQ(prefs.GetInt(k, -9), k == "int" ? 1 : -9);
        EXPECT_EQ(prefs.GetFloat(k, -9.0f), k == "float" ? 2.5f : -9.0f);
        EXPECT_EQ(prefs.GetString(k, "d"), k == "string" ? "3" : "d");
    }
    // A key takes the type of its last write.
    ASSERT_TRUE(prefs.SetString("int", "now text"));
    EXPECT_EQ(prefs.GetInt("int", -9), -9);
    EXPECT_EQ(prefs.GetString("int"), "now text");
}

TEST(PreferenceStore, DeletesAreStoredToo) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    {
        Database db(path);
        PreferenceStore prefs(db);
        ASSERT_TRUE(prefs.SetInt("a", 1));
        ASSERT_TRUE(prefs.SetInt("b", 2));
        ASSERT_TRUE(prefs.DeleteKey("a"));
        // Deleting a key that isn't there counts as success; false is for a delete that could not
        // be carried out.
        EXPECT_TRUE(prefs.DeleteKey("never set"));
        EXPECT_FALSE(prefs.HasKey("a"));
    }
    {
        // This second opening proves that the single delete reached the file and left "b" alone,
        // then clears everything for the third opening to check.
        Database db(path);
        PreferenceStore prefs(db);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        ASSERT_TRUE(prefs.DeleteAll());
        EXPECT_FALSE(prefs.HasKey("b"));
    }
    Database db(path);
    PreferenceStore prefs(db);
    EXPECT_FALSE(prefs.HasKey("b"));
}

TEST(PreferenceStore, RefusedWriteIsReportedAndReadsKeepTheStoredValue) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    {
        Database db(path, 20);
        PreferenceStore prefs(db);
        ASSERT_TRUE(prefs.SetInt("k", 1));
        ASSERT_TRUE(prefs.SetFloat("f", 1.5f));

        // The store's connection holds the file: another one cannot slip a write in between.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // The mask reduces an extended SQLite result to its primary code, so any variant of busy
        // matches: SQLITE_BUSY_RECOVERY is 261, and 261 & 0xff is 5, SQLITE_BUSY.
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff,
                  SQLITE_BUSY);
        sqlite3_close(other);
        EXPECT_TRUE(prefs.SetInt("k", 2));

        // Failing inside the transaction rather than at its start: a full disk.
        ASSERT_TRUE(prefs.SetString("s", "small"));
        ASSERT_TRUE(db.Exec("PRAGMA max_page_count = 1"));  // clamps to the pages in use
        {
            LogCapture log;
            // 100000 characters need new pages while the file may not grow, so SQLite fails
            // partway through the write. "small" must then still be readable, both now and after
            // the reopen below.
            EXPECT_FALSE(prefs.SetString("s", std::string(100000, 'x')));
            EXPECT_EQ(log.ErrorCount(), 1u);
            EXPECT_TRUE(log.Contains("full"));
            EXPECT_EQ(prefs.GetString("s"), "small");
        }
        // The cap stays in force on this connection until it is changed, so it is raised again to
        // keep a full database from causing the refusals tested next.
        ASSERT_TRUE(db.Exec("PRAGMA max_page_count = 1073741823"));

        LogCapture log;
        // SQLite turns a bound NaN into NULL, so it can't be kept as a float. The store refuses it
        // with one error, and the earlier 1.5 stays.
        EXPECT_FALSE(prefs.SetFloat("f", std::nanf("")));
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_EQ(prefs.GetFloat("f"), 1.5f);

        // The store is not stuck after a refusal.
        EXPECT_TRUE(prefs.SetInt("k", 3));
    }
    Database again(path);
    PreferenceStore reopened(again);
    EXPECT_EQ(reopened.GetInt("k"), 3);
    EXPECT_EQ(reopened.GetString("s"), "small");
}

TEST(PreferenceStore, WriteSurvivesAProcessThatDiesWithoutClosing) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    // The fork comes before any database is opened, because an SQLite connection must not be
    // carried across a fork.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Everything is left open: no destructor, no checkpoint, no close.
        auto* db = new Database(path);
        auto* prefs = new PreferenceStore(*db);
        bool ok = prefs->SetInt("Stamina", 42) && prefs->SetString("Name", "さくら");
        // _exit skips static destructors and exit handlers, and keeps the child from returning
        // into the test runner and running the remaining tests a second time.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code is only meaningful if the child exited by itself, so a death by signal has to
    // be ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The writes are still only in the log, as a power cut would leave them.
    ASSERT_GT(std::filesystem::file_size(dir / "novel.db-wal"), 0u);

    // The capture starts before the Database opens, so an error logged during recovery would be
    // counted too.
    LogCapture log;
    Database db(path);
    PreferenceStore prefs(db);
    EXPECT_EQ(log.ErrorCount(), 0u);
    EXPECT_EQ(prefs.GetInt("Stamina"), 42);
    EXPECT_EQ(prefs.GetString("Name"), "さくら");
}

TEST(PreferenceStore, CorruptFileGivesAFreshStoreThatKeepsItsWrites) {
    test::TempFolder dir;
    const auto path = dir / "novel.db";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the Database opens it.
    std::ofstream(path, std::ios::binary) << std::string(3000, '\x5a') << "not a database";
    {
        LogCapture log;
        Database db(path);
        PreferenceStore prefs(db);
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_FALSE(prefs.HasKey("k"));
        ASSERT_TRUE(prefs.SetInt("k", 7));
    }
    Database db(path);
    // Finding 7 through a new connection shows that the fresh store went to the same path and not
    // just to memory.
    EXPECT_EQ(PreferenceStore(db).GetInt("k"), 7);
}

TEST(PlayerPrefs, FollowsTheStoreInstalledInTheCurrentWorld) {
    // A store left installed by an earlier test would make the checks below meaningless.
    ASSERT_EQ(PreferenceStore::Current(), nullptr);
    Database dbA, dbB;
    PreferenceStore a(dbA), b(dbB);
    World first;
    // The installation lasts as long as this object, which is declared after both the World and
    // the store and so ends before either.
    Installed<PreferenceStore> intoFirst(first, a);
    ASSERT_TRUE(PlayerPrefs::SetInt("k", 1));
    {
        // Constructing a World makes it the current one, and PlayerPrefs follows at once: no store
        // is found until one is installed here.
        World second;
        EXPECT_EQ(PreferenceStore::Current(), nullptr) << "the first World's store is its own";
        Installed<PreferenceStore> intoSecond(second, b);
        ASSERT_TRUE(PlayerPrefs::SetInt("k", 2));
        EXPECT_EQ(a.GetInt("k"), 1);
        EXPECT_EQ(b.GetInt("k"), 2);
        {
            World::CurrentScope back(first);
            EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
        }
        EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);

        // Starting from a non-null pointer proves that the null comes from the thread: the current
        // World is kept per thread, and a new thread has none.
        PreferenceStore* seen = &b;
        std::thread([&] { seen = PreferenceStore::Current(); }).join();
        EXPECT_EQ(seen, nullptr);
    }
    // Once the second World is gone the first is current again, with its store still installed.
    EXPECT_EQ(PreferenceStore::Current(), &a);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

TEST(PlayerPrefs, WithoutAStoreEachCallLogsOneErrorAndGivesTheDefault) {
    ASSERT_EQ(PreferenceStore::Current(), nullptr);
    struct Case {
        const char* call;
        std::function<bool()> givesDefault;
    };
    // Each function returns true when the call gave its fallback: the passed default for a getter,
    // false for the others.
    const std::vector<Case> cases = {
        {"GetInt", [] { return PlayerPrefs::GetInt("Stamina", 7) == 7; }},
        {"GetFloat", [] { return PlayerPrefs::GetFloat("Volume", 0.5f) == 0.5f; }},
        {"GetString", [] { return PlayerPrefs::GetString("Name", "d") == "d"; }},
        {"HasKey", [] { return !PlayerPrefs::HasKey("Name"); }},
        {"SetInt", [] { return !PlayerPrefs::SetInt("Stamina", 1); }},
        {"SetFloat", [] { return !PlayerPrefs::SetFloat("Volume", 1.0f); }},
        {"SetString", [] { return !PlayerPrefs::SetString("Name", "x"); }},
        {"DeleteKey", [] { return !PlayerPrefs::DeleteKey("Name"); }},
        {"DeleteAll", [] { return !PlayerPrefs::DeleteAll(); }},
        {"Save", [] { return !PlayerPrefs::Save(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new capture for each call keeps the count at one per call instead of adding up over
        // the list.
        LogCapture log;
        EXPECT_TRUE(c.givesDefault());
        ASSERT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.Contains(std::string("PlayerPrefs::") + c.call));
        EXPECT_TRUE(log.Contains("no PreferenceStore"));
    }
}
