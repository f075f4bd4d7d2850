/*
 * Exercises a store of typed parameters and table cells, split between a per-save file and a
 * system file. The fixture fills a store with both kinds; the tests then write by name or by a
 * path such as CostumeTbl[Cloth01].Price, turn the store into bytes with Write(), load them with
 * Read() and compare. Two themes recur: a refused write or load must leave the store as it was,
 * and a load must cope with declarations that differ from those at save time. Later tests build
 * buffers by hand from small byte helpers, so they depend on the exact layout of the format.
 */
#include "platform/scenario/params/ScenarioParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

using namespace scenario;

namespace {

// A store like the game's: economy values per save, one system flag, a costume table per
// save and a gallery table in the system file.
class ScenarioParamsTest : public ::testing::Test {
protected:
    // The values cover all four types, and flag1 and AutoSave are booleans in different files.
    // Tests compare against these literals, such as 1200 and 300, so a default changed here has to
    // be changed there too.
    void SetUp() override {
        Declare("Money", 1200);
        Declare("Rate", 1.5f, ParamFile::System);
        Declare("flag1", false);
        Declare("Weekly", "MON");
        Declare("AutoSave", true, ParamFile::System);

        ParamTable costumes("CostumeTbl{}");
        ASSERT_TRUE(costumes.AddRow(
            "Cloth01", ParamRow{{"Date", "2026/12"}, {"Price", 300}, {"IsReleased", false}}));
        ASSERT_TRUE(costumes.AddRow(
            "Cloth02", ParamRow{{"Date", "2027/01"}, {"Price", 500}, {"IsReleased", false}}));
        // A row key may be a bare digit, unlike a parameter name, which may not start with one.
        // This is also the one costume whose flag is true by default.
        ASSERT_TRUE(
            costumes.AddRow("3", ParamRow{{"Date", ""}, {"Price", 0}, {"IsReleased", true}}));
        std::string error;
        // The table is moved into the store, so the local must not be used afterwards; tests reach
        // its rows through FindTable() or a path.
        ASSERT_TRUE(params.DeclareTable(std::move(costumes), ParamFile::Default, error)) << error;
        ParamTable gallery("GalleryTbl{}");
        ASSERT_TRUE(gallery.AddRow("Ev01", ParamRow{{"Seen", false}}));
        ASSERT_TRUE(params.DeclareTable(std::move(gallery), ParamFile::System, error)) << error;
    }

    // A failed ASSERT returns from this helper alone, so SetUp() goes on with the next
    // declaration; gtest then skips the test body because the failure is fatal.
    void Declare(std::string name, ParamValue value, ParamFile file = ParamFile::Default) {
        std::string error;
        ASSERT_TRUE(params.Declare({std::move(name), std::move(value), file}, error)) << error;
    }

    // Everything the store holds, for "nothing changed" checks.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Snapshot() const {
        // The comparison is by serialised bytes, so a change shows only if Write() puts it into
        // one of the two files. Listener calls are not covered, which is why tests count them
        // separately.
        return {params.Write(ParamFile::Default), params.Write(ParamFile::System)};
    }

    // gtest builds a new fixture object for each test, so no value or listener carries over from
    // one to the next.
    ScenarioParams params;
};

TEST_F(ScenarioParamsTest, ReadsAreTypedAndWritesReachTheListener) {
    EXPECT_EQ(params.GetInt("Money"), 1200);
    EXPECT_EQ(params.GetFloat("Rate"), 1.5f);
    EXPECT_EQ(params.GetBool("flag1"), false);
    EXPECT_EQ(params.GetString("Weekly"), "MON");
    // Reading as another type is no conversion.
    EXPECT_EQ(params.GetFloat("Money"), std::nullopt);
    // An empty optional stands for a wrong type as well as for an unknown name; TypeOf() tells the
    // two apart.
    EXPECT_EQ(params.GetInt("Rate"), std::nullopt);
    EXPECT_EQ(params.GetString("flag1"), std::nullopt);
    EXPECT_EQ(params.GetInt("Nope"), std::nullopt);
    EXPECT_EQ(params.TypeOf("Weekly"), ParamType::String);
    EXPECT_EQ(params.TypeOf("Nope"), std::nullopt);

    std::vector<std::pair<std::string, ParamValue>> writes;
    // The name arrives as a view, so it is copied into a string before it is kept beyond the call.
    params.OnWrite([&](std::string_view name, const ParamValue& v) {
        writes.emplace_back(std::string(name), v);
    });
    EXPECT_TRUE(params.SetInt("Money", 900));
    EXPECT_TRUE(params.SetString("Weekly", "TUE"));
    // A cell write goes through the same listener, which receives the full path as the name.
    EXPECT_TRUE(params.SetBool("CostumeTbl[Cloth02].IsReleased", true));
    EXPECT_EQ(params.GetInt("Money"), 900);
    EXPECT_EQ(params.GetString("Weekly"), "TUE");
    EXPECT_EQ(writes,
              (std::vector<std::pair<std::string, ParamValue>>{
                  {"Money", 900}, {"Weekly", "TUE"}, {"CostumeTbl[Cloth02].IsReleased", true}}));

    // A new listener replaces the old one; an empty one silences writes.
    std::vector<std::string> second;
    params.OnWrite([&](std::string_view name, const ParamValue&) { second.emplace_back(name); });
    EXPECT_TRUE(params.SetInt("Money", 1));
    params.OnWrite(nullptr);
    EXPECT_TRUE(params.SetInt("Money", 2));
    // Still the three writes made before the replacement: Money = 1 went to the second listener
    // and Money = 2 to none.
    EXPECT_EQ(writes.size(), 3u);
    EXPECT_EQ(second, std::vector<std::string>{"Money"});
}

TEST_F(ScenarioParamsTest, ListenerMayWriteAndReplaceItselfWhileCalled) {
    std::vector<std::string> seen;
    // The shared pointer lives inside the closure and goes away with it. If OnWrite(nullptr)
    // destroyed the running closure at once, the last read of *alive would touch freed memory.
    params.OnWrite([&, alive = std::make_shared<int>(1)](std::string_view name, const ParamValue&) {
        seen.push_back(std::string(name) + "#" + std::to_string(*alive));
        if (name == "Money") {
            // This write calls the listener again from inside itself, because the outer call has
            // not cleared it yet.
            EXPECT_TRUE(params.SetBool("flag1", true));
        }
        // Reading the capture after this must still work: the running listener stays alive.
        params.OnWrite(nullptr);
        seen.push_back("after#" + std::to_string(*alive));
    });
    ASSERT_TRUE(params.SetInt("Money", 1));
    ASSERT_TRUE(params.SetInt("Money", 2));
    // The outer call logs Money#1, the nested one flag1#1 and after#1, then the outer one resumes
    // with its own after#1. The second write to Money adds nothing, since the listener is gone by
    // then.
    EXPECT_EQ(seen, (std::vector<std::string>{"Money#1", "flag1#1", "after#1", "after#1"}));
}

TEST_F(ScenarioParamsTest, RefusedWriteLogsOneLineAndChangesNothing) {
    struct Case {
        const char* name;
        ParamValue value;
        const char* line;
    };
    // Numbers are not converted either: the integer 2 is refused for the float Rate. For a path
    // the message names the piece that failed, be it table, row, column or type. The last case has
    // no column part, so it is treated as a plain name and reported as not declared.
    const Case cases[] = {
        {"Coins", 10, "write to \"Coins\" refused: not declared"},
        {"Money", 1.5f, "write to \"Money\" refused: it is integer, the value is float 1.5"},
        {"Money", "100", "write to \"Money\" refused: it is integer, the value is string \"100\""},
        {"Rate", 2, "write to \"Rate\" refused: it is float, the value is integer 2"},
        {"flag1", 1, "write to \"flag1\" refused: it is boolean, the value is integer 1"},
        {"Weekly", true, "write to \"Weekly\" refused: it is string, the value is boolean true"},
        {"CostumeTbl[Cloth09].IsReleased", true,
         "write to \"CostumeTbl[Cloth09].IsReleased\" refused: table \"CostumeTbl{}\" has no row "
         "\"Cloth09\""},
        {"CostumeTbl[Cloth01].Colour", "red",
         "write to \"CostumeTbl[Cloth01].Colour\" refused: row \"Cloth01\" of \"CostumeTbl{}\" "
         "has no column \"Colour\""},
        {"CostumeTbl[Cloth01].Price", "300",
         "write to \"CostumeTbl[Cloth01].Price\" refused: it is integer, the value is string "
         "\"300\""},
        {"HatTbl[Cloth01].Price", 1,
         "write to \"HatTbl[Cloth01].Price\" refused: no table \"HatTbl{}\""},
        {"CostumeTbl[Cloth01]", true, "write to \"CostumeTbl[Cloth01]\" refused: not declared"},
    };
    int calls = 0;
    params.OnWrite([&](std::string_view, const ParamValue&) { ++calls; });
    const auto before = Snapshot();
    for (const Case& c : cases) {
        // A capture for each case keeps the lines of one refusal out of the check of the next.
        engine::LogCapture log;
        EXPECT_FALSE(params.Set(c.name, c.value)) << c.name;
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.line}) << c.name;
        // Errors() alone would miss an extra line at another level; both checks together demand a
        // single line, logged as an error.
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(calls, 0);
}

TEST_F(ScenarioParamsTest, CellsAreTheTableOwnRows) {
    // Taken before the writes and kept across the reset, so that the checks below can tell an
    // update in place from a replaced row.
    const ParamRow* row = params.FindTable("CostumeTbl{}")->Find("Cloth01");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(params.GetString("CostumeTbl[Cloth01].Date"), "2026/12");
    EXPECT_EQ(params.GetInt("CostumeTbl[Cloth02].Price"), 500);
    EXPECT_EQ(params.GetBool("CostumeTbl[3].IsReleased"), true);

    ASSERT_TRUE(params.SetBool("CostumeTbl[Cloth01].IsReleased", true));
    EXPECT_TRUE(row->Get("IsReleased").AsBool());
    // Screens hold the row; a reset must update it in place, not replace it.
    params.ResetToDefaults();
    EXPECT_EQ(params.FindTable("CostumeTbl{}")->Find("Cloth01"), row);
    EXPECT_FALSE(row->Get("IsReleased").AsBool());

    // Near misses of the form Table[Row].Column: a piece is missing or empty, the dot or the
    // closing bracket is lacking, or the braces were left in the table name.
    for (const char* bad : {"CostumeTbl[Cloth01]", "CostumeTbl[Cloth01].", "CostumeTbl[].Price",
                            "[Cloth01].Price", "CostumeTbl[Cloth01]Price", "CostumeTbl{}",
                            "CostumeTbl", "CostumeTbl{}[Cloth01].Price", "CostumeTbl[Cloth01"}) {
        EXPECT_FALSE(params.Has(bad)) << bad;
        EXPECT_EQ(params.Find(bad), nullptr) << bad;
    }
    // A table is found by its full name with the braces; the bare form belongs inside cell paths.
    EXPECT_EQ(params.FindTable("CostumeTbl"), nullptr);
    EXPECT_EQ(params.TableNames(), (std::vector<std::string>{"CostumeTbl{}", "GalleryTbl{}"}));
    // Parameters of both files come in the order they were declared, and table cells are not among
    // them.
    EXPECT_EQ(params.ParameterNames(),
              (std::vector<std::string>{"Money", "Rate", "flag1", "Weekly", "AutoSave"}));
}

TEST_F(ScenarioParamsTest, RowsAddedThroughTheTablePointerAreStillFound) {
    // The pointer leads to the store's own table, so rows can still be added after the
    // declaration.
    ParamTable* table = params.FindTable("CostumeTbl{}");
    // Enough rows to move the row storage.
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(table->AddRow("Extra" + std::to_string(i), ParamRow{{"Price", i}}));
    // Cloth02 was there before the table grew. A lookup that had remembered the address of its row
    // would now read storage that has been given up.
    EXPECT_EQ(params.GetInt("CostumeTbl[Cloth02].Price"), 500);
    // This row did not exist when DeclareTable() ran, so an index of rows built only at that
    // moment would miss it.
    EXPECT_EQ(params.GetInt("CostumeTbl[Extra63].Price"), 63);
}

TEST_F(ScenarioParamsTest, DeclarationsAreCheckedOnce) {
    struct Case {
        const char* name;
        const char* error;
    };
    // Refusing brackets keeps plain names distinct from cell paths. The word "true" is refused
    // with the same message although it consists of letters only.
    const Case cases[] = {
        {"Money", "parameter \"Money\" is declared twice"},
        {"", "parameter name \"\" is malformed (letters, digits and _, not starting with a digit)"},
        {"1st",
         "parameter name \"1st\" is malformed (letters, digits and _, not starting with a "
         "digit)"},
        {"my flag",
         "parameter name \"my flag\" is malformed (letters, digits and _, not starting "
         "with a digit)"},
        {"Tbl[a].b",
         "parameter name \"Tbl[a].b\" is malformed (letters, digits and _, not "
         "starting with a digit)"},
        {"true",
         "parameter name \"true\" is malformed (letters, digits and _, not starting with "
         "a digit)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(params.Declare({c.name, 5}, error)) << c.name;
        EXPECT_EQ(error, c.error);
    }
    // The refused second declaration carried the default 5; the first one and its value stand.
    EXPECT_EQ(params.GetInt("Money"), 1200);
    std::string error;
    // Letters outside ASCII count as letters in a parameter name.
    EXPECT_TRUE(params.Declare({"好感度_2", 5}, error)) << error;

    EXPECT_FALSE(params.DeclareTable(ParamTable("CostumeTbl{}"), ParamFile::Default, error));
    EXPECT_EQ(error, "table \"CostumeTbl{}\" is declared twice");
    // ParamTable itself accepts this name, since it ends in braces; the stricter rule about
    // letters, digits and _ is applied when the table is declared.
    EXPECT_FALSE(params.DeclareTable(ParamTable("My Tbl{}"), ParamFile::Default, error));
    EXPECT_EQ(error,
              "table name \"My Tbl{}\" is malformed (letters, digits and _ before the braces)");
    ParamTable bracketKey("KeyTbl{}");
    // AddRow() takes the key without complaint. The declaration is what refuses it, because a
    // bracket inside a key would make cell paths ambiguous.
    ASSERT_TRUE(bracketKey.AddRow("a]b", ParamRow{{"V", 1}}));
    EXPECT_FALSE(params.DeclareTable(std::move(bracketKey), ParamFile::Default, error));
    EXPECT_EQ(error, "row key \"a]b\" of table \"KeyTbl{}\" is empty or holds a bracket");
    // A refused table leaves nothing behind, not even its name.
    EXPECT_EQ(params.FindTable("KeyTbl{}"), nullptr);
}

TEST_F(ScenarioParamsTest, EachFileRoundTripsOnItsOwn) {
    // The values strain the format: a negative integer, text with multi-byte characters, a line
    // break and quotes, and a fraction that binary floats cannot hold exactly.
    ASSERT_TRUE(params.SetInt("Money", -77));
    ASSERT_TRUE(params.SetString("Weekly", "週末\n\"quoted\""));
    ASSERT_TRUE(params.SetBool("CostumeTbl[Cloth02].IsReleased", true));
    ASSERT_TRUE(params.SetFloat("Rate", -0.1f));
    ASSERT_TRUE(params.SetBool("GalleryTbl[Ev01].Seen", true));
    // Both buffers are taken before the reset, so each load below has to bring back values the
    // store no longer holds.
    const std::vector<uint8_t> save = params.Write(ParamFile::Default);
    const std::vector<uint8_t> system = params.Write(ParamFile::System);

    params.ResetToDefaults();
    EXPECT_EQ(params.GetInt("Money"), 1200);
    EXPECT_EQ(params.GetFloat("Rate"), 1.5f);

    std::string error;
    ASSERT_TRUE(params.Read(ParamFile::Default, save, error)) << error;
    EXPECT_EQ(params.GetInt("Money"), -77);
    EXPECT_EQ(params.GetString("Weekly"), "週末\n\"quoted\"");
    EXPECT_EQ(params.GetBool("CostumeTbl[Cloth02].IsReleased"), true);
    // The system file is untouched by the per-save one.
    EXPECT_EQ(params.GetFloat("Rate"), 1.5f);
    EXPECT_EQ(params.GetBool("GalleryTbl[Ev01].Seen"), false);

    ASSERT_TRUE(params.Read(ParamFile::System, system, error)) << error;
    EXPECT_EQ(params.GetFloat("Rate"), -0.1f);
    EXPECT_EQ(params.GetBool("GalleryTbl[Ev01].Seen"), true);
    // Equal bytes mean that writing is repeatable: the same state gives the same buffer, with its
    // records in the same order.
    EXPECT_EQ(params.Write(ParamFile::Default), save);
    EXPECT_EQ(params.Write(ParamFile::System), system);

    // One file's bytes are refused as the other's.
    EXPECT_FALSE(params.Read(ParamFile::System, save, error));
    EXPECT_EQ(error, "parameter data is not of the System file");
}

TEST_F(ScenarioParamsTest, ReadSkipsWhatIsNoLongerDeclaredAndKeepsWhatIsMissing) {
    ASSERT_TRUE(params.SetInt("Money", 5));
    ASSERT_TRUE(params.SetString("Weekly", "SUN"));

    // A later build: Money became a string, Weekly is gone, Day is new.
    engine::LogCapture log;
    // Only flag1 matches the saved data in both name and type. Money matches in name alone, and
    // Day does not occur in the save.
    ScenarioParams later;
    std::string error;
    ASSERT_TRUE(later.Declare({"Money", "none"}, error));
    ASSERT_TRUE(later.Declare({"Day", 3}, error));
    ASSERT_TRUE(later.Declare({"flag1", false}, error));
    ASSERT_TRUE(later.Read(ParamFile::Default, params.Write(ParamFile::Default), error)) << error;
    EXPECT_EQ(later.GetString("Money"), "none");
    EXPECT_EQ(later.GetInt("Day"), 3);

    ASSERT_TRUE(params.SetBool("flag1", true));
    // Drops whatever the first load logged, so that the checks below see the second load alone.
    log.Clear();
    ASSERT_TRUE(later.Read(ParamFile::Default, params.Write(ParamFile::Default), error));
    // Records that cannot be used do not stop the load; the matching flag is still taken.
    EXPECT_EQ(later.GetBool("flag1"), true);
    EXPECT_EQ(log.ErrorCount(), 0u);
    EXPECT_TRUE(log.Contains("skipped")) << "one information line names what was skipped";
}

// A save made while a chapter had joined, loaded by a run where it has not joined yet: the
// chapter's values wait for its declarations, survive a save in between, and a new game drops
// them.
TEST_F(ScenarioParamsTest, AJoiningChapterTakesHeldValuesAndLeavesWhatExists) {
    std::string error;
    // Each value takes another way through the join below: Shells keeps its type, Tide turns from
    // integer to boolean, and Money is declared by the main store as well.
    ScenarioParams withChapter;
    ASSERT_TRUE(withChapter.Declare({"Money", 1200}, error));
    ASSERT_TRUE(withChapter.Declare({"Shells", 3}, error));
    ASSERT_TRUE(withChapter.Declare({"Tide", 1}, error));
    ParamTable beach("BeachTbl{}");
    ASSERT_TRUE(beach.AddRow("Pink", ParamRow{{"Found", false}}));
    ASSERT_TRUE(withChapter.DeclareTable(beach, ParamFile::Default, error));
    ASSERT_TRUE(withChapter.SetInt("Money", 7));
    ASSERT_TRUE(withChapter.SetInt("Shells", 9));
    ASSERT_TRUE(withChapter.SetInt("Tide", 4));
    ASSERT_TRUE(withChapter.SetBool("BeachTbl[Pink].Found", true));

    ASSERT_TRUE(params.Read(ParamFile::Default, withChapter.Write(ParamFile::Default), error));
    EXPECT_EQ(params.GetInt("Money"), 7);
    // A held value cannot be read: until the join its name counts as undeclared.
    EXPECT_FALSE(params.Has("Shells"));
    ScenarioParams again;  // the same run, saved and loaded once more before the chapter joins
    ASSERT_TRUE(again.Declare({"Money", 1200}, error));
    // This store declares Money alone and never sees the first save. Shells and the beach cells
    // can reach it only if Write() also puts out the values that params merely holds.
    ASSERT_TRUE(again.Read(ParamFile::Default, params.Write(ParamFile::Default), error));

    // Builds a new set of declarations at each call, since every join consumes one and three
    // stores are joined.
    auto chapter = [&] {
        ScenarioParams c;
        std::string e;
        EXPECT_TRUE(c.Declare({"Shells", 3}, e));
        EXPECT_TRUE(c.Declare({"Tide", false}, e));    // a Bool now: the held Int is dropped
        EXPECT_TRUE(c.Declare({"Money", "none"}, e));  // the story's Int stays
        EXPECT_TRUE(c.Declare({"Weekly", "TUE"}, e));  // as the story has it: keeps its value
        ParamTable table("BeachTbl{}");
        EXPECT_TRUE(table.AddRow("Pink", ParamRow{{"Found", false}}));
        EXPECT_TRUE(table.AddRow("White", ParamRow{{"Found", false}}));
        EXPECT_TRUE(c.DeclareTable(std::move(table), ParamFile::Default, e));
        return c;
    };
    for (ScenarioParams* store : {&params, &again}) {
        std::vector<std::string> errors;
        // Shells takes the held 9 over its default 3. The held 4 of Tide does not fit a boolean,
        // so the default false applies. Pink takes its held flag, while White, unknown to the
        // save, starts from its default.
        store->JoinDeclarations(chapter(), errors);
        EXPECT_EQ(store->GetInt("Shells"), 9);
        EXPECT_EQ(store->GetBool("Tide"), false);
        EXPECT_EQ(store->GetBool("BeachTbl[Pink].Found"), true);
        EXPECT_EQ(store->GetBool("BeachTbl[White].Found"), false);
        EXPECT_EQ(store->GetInt("Money"), 7);
        // The clash over Money is the only error; the dropped Tide value and the matching Weekly
        // are passed over without one. The ASSERT must stop the test here, because errors[0] is
        // read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"Money\""), std::string::npos) << errors[0];
    }
    EXPECT_EQ(params.GetString("Weekly"), "MON");

    ScenarioParams fresh;
    // Nothing is declared in this store, so the load can apply no value and has to hold them for
    // later.
    ASSERT_TRUE(fresh.Read(ParamFile::Default, withChapter.Write(ParamFile::Default), error));
    fresh.ResetToDefaults(ParamFile::Default);  // a new game
    std::vector<std::string> errors;
    fresh.JoinDeclarations(chapter(), errors);
    // Had the reset kept the held values, these two checks would find 9 and true.
    EXPECT_EQ(fresh.GetInt("Shells"), 3);
    EXPECT_EQ(fresh.GetBool("BeachTbl[Pink].Found"), false);
}

// The common reflected CRC-32, worked out bit by bit; empty input gives 0. It has to agree with
// the checksum the store uses, or the sealed buffers below would be refused for the wrong reason.
uint32_t TestCrc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// A buffer with the given header fields and body, with a correct checksum, so that the
// reader's own checks are what refuses it.
std::vector<uint8_t> Sealed(std::vector<uint8_t> bytes) {
    // The checksum covers the header as well as the records and is appended last, lowest byte
    // first. The argument is a copy, so the caller's buffer stays unsealed.
    const uint32_t crc = TestCrc32(bytes);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return bytes;
}

// Lays out 11 bytes: four letters, the version in two bytes, the file in one and the record count
// in four, with the lowest byte first. Neither the file nor the count is checked, so tests can
// claim more records than follow.
std::vector<uint8_t> Header(uint16_t version, uint8_t file, uint32_t count) {
    return {'N',
            'V',
            'P',
            'R',
            static_cast<uint8_t>(version),
            static_cast<uint8_t>(version >> 8),
            file,
            static_cast<uint8_t>(count),
            static_cast<uint8_t>(count >> 8),
            static_cast<uint8_t>(count >> 16),
            static_cast<uint8_t>(count >> 24)};
}

// Lets the cases below be written as header + name + value. The left side is taken by value and
// returned extended, so the shared kMoneyName is never altered.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "Money" record start: name length 5, the name.
const std::vector<uint8_t> kMoneyName = {5, 0, 0, 0, 'M', 'o', 'n', 'e', 'y'};

TEST_F(ScenarioParamsTest, DamagedBuffersAreRefusedAndChangeNothing) {
    ASSERT_TRUE(params.SetInt("Money", 42));
    const std::vector<uint8_t> good = params.Write(ParamFile::Default);
    // The store now differs from the saved 42. If a damaged copy were accepted after all, the
    // snapshot would change from 7 and show it.
    ASSERT_TRUE(params.SetInt("Money", 7));
    const auto before = Snapshot();
    std::string error;

    // Every truncation and every single-byte change.
    for (size_t n = 0; n < good.size(); ++n) {
        // n stops one short of the full size, so the intact buffer is never among the cuts; n = 0
        // gives an empty one.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(params.Read(ParamFile::Default, cut, error)) << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> flipped = good;
        // XOR with a value other than zero changes the byte whatever it was. A change within one
        // byte always alters a CRC-32, so no position can slip through, the checksum's own four
        // bytes included.
        flipped[i] ^= 0x5A;
        EXPECT_FALSE(params.Read(ParamFile::Default, flipped, error)) << i;
    }
    EXPECT_EQ(Snapshot(), before);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Apart from the empty buffer and the bad checksum, the cases are sealed, so a later check has
    // to refuse them. After the name comes a type byte: 0 integer, 1 float, 2 boolean, 3 string.
    // Numbers have their lowest byte first, so {0, 0, 0xC0, 0x7F} is 0x7FC00000, a NaN. The
    // oversized name claims 2147483647 bytes while two follow, and the string claims 9 while one
    // follows; such lengths must be compared with what is left before anything is read.
    const Case cases[] = {
        {"empty", {}, "parameter data of 0 bytes is too short"},
        {"other data", Sealed({'S', 'Q', 'L', 'i', 't', 'e', 0, 0, 0, 0, 0}),
         "not parameter data (wrong leading bytes)"},
        {"future version", Sealed(Header(3, 0, 0)),
         "parameter data version 3 is not supported (1 to 2 are)"},
        {"bad checksum", Header(1, 0, 0) + std::vector<uint8_t>{1, 2, 3, 4},
         "parameter data is damaged (checksum mismatch)"},
        {"count beyond the data", Sealed(Header(1, 0, 0xFFFFFFFFu)),
         "parameter data claims 4294967295 records, more than it holds"},
        {"name longer than the data",
         Sealed(Header(1, 0, 1) + std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'M', 0}),
         "parameter data record 1 is cut off"},
        {"unknown type", Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{9, 0, 0, 0, 0}),
         "parameter data record 1 (\"Money\") has unknown type 9"},
        {"value cut off", Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{0, 1, 0}),
         "parameter data record 1 (\"Money\") is cut off"},
        {"boolean byte", Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{2, 2}),
         "parameter data record 1 (\"Money\") holds a boolean byte 2"},
        {"NaN float",
         Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{1, 0, 0, 0xC0, 0x7F}),
         "parameter data record 1 (\"Money\") holds a float that is not finite"},
        {"string longer than the data",
         Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{3, 9, 0, 0, 0, 'a'}),
         "parameter data record 1 (\"Money\") is cut off"},
        {"bytes after the records",
         Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{0, 1, 0, 0, 0, 0xEE}),
         "parameter data has 1 bytes after its last record"},
    };
    for (const Case& c : cases) {
        // Emptied so that the message of the previous case cannot stand in for one that was never
        // set.
        error.clear();
        EXPECT_FALSE(params.Read(ParamFile::Default, c.bytes, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    EXPECT_EQ(Snapshot(), before);

    // The hand-made format is the real one: the same record, well formed, is read.
    ASSERT_TRUE(params.Read(
        ParamFile::Default,
        Sealed(Header(1, 0, 1) + kMoneyName + std::vector<uint8_t>{0, 1, 0, 0, 0}), error))
        << error;
    EXPECT_EQ(params.GetInt("Money"), 1);
    // The untouched buffer loads, which shows that the refusals above came from the damage and not
    // from the buffer itself.
    ASSERT_TRUE(params.Read(ParamFile::Default, good, error)) << error;
    EXPECT_EQ(params.GetInt("Money"), 42);
}

TEST_F(ScenarioParamsTest, GarbageWithAValidChecksumIsRefusedOrReadWhole) {
    // Records taken apart and put back at random: whatever is refused changes nothing.
    const std::vector<uint8_t> good = params.Write(ParamFile::Default);
    // Cuts off the 11 header bytes and the 4 checksum bytes, leaving the records alone.
    const std::vector<uint8_t> body(good.begin() + 11, good.end() - 4);
    // A fixed seed gives the same buffers on every run, so a failure can be repeated.
    uint32_t seed = 99;
    // Each call advances the seed and returns it; the multiplication wraps around, which is well
    // defined for unsigned integers.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> mixed;
        const uint32_t length = next() % 64;
        for (uint32_t k = 0; k < length; ++k) {
            // The top byte decides the source: below 200, in 200 of 256 cases, a byte is copied
            // from a real record, otherwise an arbitrary one is used. Mostly real bytes let some
            // buffers get past the first checks.
            const uint32_t r = next();
            mixed.push_back((r >> 24) < 200 ? body[(r >> 4) % body.size()] : uint8_t(r >> 16));
        }
        // Taken anew in each round, because a buffer that happens to be well formed is accepted
        // and may change the store.
        const auto before = Snapshot();
        std::string error;
        engine::LogCapture log;
        // The claimed count is 0 to 3 whatever the bytes hold. A count of 0 with no bytes is a
        // valid empty buffer, so some rounds are expected to succeed.
        if (!params.Read(ParamFile::Default, Sealed(Header(1, 0, next() % 4) + mixed), error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(Snapshot(), before) << error;
        }
    }
    // Guards against a loop that proves nothing: had each buffer been accepted, the checks inside
    // would never have run.
    EXPECT_GT(refused, 0);
}

TEST_F(ScenarioParamsTest, ResetOfOneFileLeavesTheOther) {
    int calls = 0;
    params.OnWrite([&](std::string_view, const ParamValue&) { ++calls; });
    // One parameter and one cell are changed in each file, so each reset can be seen to restore
    // its own pair and leave the other alone.
    ASSERT_TRUE(params.SetInt("Money", 1));
    ASSERT_TRUE(params.SetBool("AutoSave", false));
    ASSERT_TRUE(params.SetInt("CostumeTbl[Cloth01].Price", 1));
    ASSERT_TRUE(params.SetBool("GalleryTbl[Ev01].Seen", true));

    params.ResetToDefaults(ParamFile::Default);
    EXPECT_EQ(params.GetInt("Money"), 1200);
    EXPECT_EQ(params.GetInt("CostumeTbl[Cloth01].Price"), 300);
    EXPECT_EQ(params.GetBool("AutoSave"), false);
    EXPECT_EQ(params.GetBool("GalleryTbl[Ev01].Seen"), true);

    params.ResetToDefaults(ParamFile::System);
    EXPECT_EQ(params.GetBool("AutoSave"), true);
    EXPECT_EQ(params.GetBool("GalleryTbl[Ev01].Seen"), false);
    // The four writes at the top are the whole count; neither reset called the listener.
    EXPECT_EQ(calls, 4) << "resets are not writes";
}

// The costume table as an update edits it: a date and a price changed on the sheet.
ScenarioParams EditedSheetStore() {
    // The checks here are EXPECT rather than ASSERT because a fatal gtest assertion can only be
    // used in a function that returns void.
    ScenarioParams edited;
    std::string error;
    EXPECT_TRUE(edited.Declare({"Money", 1200}, error));
    ParamTable costumes("CostumeTbl{}");
    EXPECT_TRUE(costumes.AddRow(
        "Cloth01", ParamRow{{"Date", "2026/11"}, {"Price", 350}, {"IsReleased", false}}));
    EXPECT_TRUE(costumes.AddRow(
        "Cloth02", ParamRow{{"Date", "2027/01"}, {"Price", 500}, {"IsReleased", false}}));
    EXPECT_TRUE(costumes.AddRow("3", ParamRow{{"Date", ""}, {"Price", 0}, {"IsReleased", true}}));
    EXPECT_TRUE(edited.DeclareTable(std::move(costumes), ParamFile::Default, error));
    // What the game left behind before the load: the save says this cell is the sheet's.
    EXPECT_TRUE(edited.SetBool("CostumeTbl[Cloth01].IsReleased", true));
    return edited;
}

// Builds one record as the format stores it: the name's length in four bytes, lowest first, then
// the name, the type byte and the value. The value is not checked against the type, so the caller
// must supply matching bytes.
std::vector<uint8_t> Record(std::string_view name, uint8_t type, std::vector<uint8_t> value) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(name.size() >> (8 * i)));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(type);
    return out + value;
}

// A string value carries its own length, so "2026/12" becomes 7, 0, 0, 0 and then its seven bytes.
// The length counts bytes, not characters.
std::vector<uint8_t> TextRecord(std::string_view name, std::string_view text) {
    std::vector<uint8_t> value;
    for (int i = 0; i < 4; ++i) value.push_back(static_cast<uint8_t>(text.size() >> (8 * i)));
    value.insert(value.end(), text.begin(), text.end());
    return Record(name, 3, value);
}

TEST_F(ScenarioParamsTest, ALoadShowsTheEditedSheetAndKeepsTheCellsTheGameWrote) {
    // Two cells and one parameter are written by the game; the other cells keep what the sheet
    // gave them. That difference decides below which cells the save may override.
    ASSERT_TRUE(params.SetBool("CostumeTbl[Cloth02].IsReleased", true));
    ASSERT_TRUE(params.SetString("CostumeTbl[3].Date", "2027/02"));
    ASSERT_TRUE(params.SetInt("Money", 40));
    std::string error;

    ScenarioParams edited = EditedSheetStore();
    ASSERT_TRUE(edited.Read(ParamFile::Default, params.Write(ParamFile::Default), error)) << error;
    // Here params still has 2026/12 and 300, yet neither was written by the game, so the edited
    // sheet wins.
    EXPECT_EQ(edited.GetString("CostumeTbl[Cloth01].Date"), "2026/11");
    EXPECT_EQ(edited.GetInt("CostumeTbl[Cloth01].Price"), 350);
    // The flag was set to true in this store before the load. The game that saved never wrote it,
    // so the load has to put it back to the sheet's false and not merely leave it alone.
    EXPECT_EQ(edited.GetBool("CostumeTbl[Cloth01].IsReleased"), false);
    EXPECT_EQ(edited.GetBool("CostumeTbl[Cloth02].IsReleased"), true);
    EXPECT_EQ(edited.GetString("CostumeTbl[3].Date"), "2027/02");
    EXPECT_EQ(edited.GetInt("Money"), 40);

    // Saved again by the updated game and loaded once more: the same state, no stale cell.
    ScenarioParams again = EditedSheetStore();
    ASSERT_TRUE(again.Read(ParamFile::Default, edited.Write(ParamFile::Default), error)) << error;
    // Both stores must agree on which cells the game wrote, not only on their values. Otherwise a
    // cell of the sheet would be saved as the game's and hide the next edit.
    EXPECT_EQ(again.Write(ParamFile::Default), edited.Write(ParamFile::Default));

    // A save of the earlier format holds every cell: its texts and numbers are the old sheet's
    // and give way to the edited sheet (also in the next save), while its flags are the game's
    // and stay.
    const std::vector<uint8_t> allCells =
        Sealed(Header(1, 0, 5) + Record("Money", 0, {40, 0, 0, 0}) +
               TextRecord("CostumeTbl[Cloth01].Date", "2026/12") +
               Record("CostumeTbl[Cloth01].Price", 0, {44, 1, 0, 0}) +
               Record("CostumeTbl[Cloth01].IsReleased", 2, {0}) +
               Record("CostumeTbl[Cloth02].IsReleased", 2, {1}));
    // The buffer is built by hand with version 1 and five records, since Write() cannot be relied
    // on to produce the earlier format. Its price bytes {44, 1, 0, 0} are 44 + 256 = 300, the old
    // sheet's price.
    ScenarioParams earlier = EditedSheetStore();
    ASSERT_TRUE(earlier.Read(ParamFile::Default, allCells, error)) << error;
    EXPECT_EQ(earlier.GetString("CostumeTbl[Cloth01].Date"), "2026/11");
    EXPECT_EQ(earlier.GetInt("CostumeTbl[Cloth01].Price"), 350);
    // Taken from the save's flag record, which is 0; the value left in the store before the load
    // was true.
    EXPECT_EQ(earlier.GetBool("CostumeTbl[Cloth01].IsReleased"), false);
    EXPECT_EQ(earlier.GetBool("CostumeTbl[Cloth02].IsReleased"), true);
    // Giving way to the sheet applies to table cells only: Money is a number too, but as a plain
    // parameter it is loaded from the earlier format.
    EXPECT_EQ(earlier.GetInt("Money"), 40);
}

}  // namespace
