/*
 * Tests how parameter sheets and table sheets become declarations in a ScenarioParams store.
 * Sheets are built in memory and added to a loader, which declares what it can and collects an
 * error for each fault, so one bad row does not stop the others. Params() is read while the loader
 * still holds the store; Take() moves on to a store the test can change. Errors are compared as
 * whole lists, which fixes their wording and order along with the line numbers they carry.
 */
#include "platform/scenario/params/ParamSheetLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scenario;

namespace {

// Rows numbered from line 2, as a CSV file with a header line would give them.
Sheet MakeSheet(std::string name, std::vector<std::string> header,
                std::vector<std::vector<std::string>> cells) {
    std::vector<SheetRow> rows;
    int line = 2;
    for (auto& c : cells) rows.push_back(SheetRow{line++, std::move(c)});
    // Built before `name` is moved into the Sheet on the next line. The loader's messages start
    // with this path.
    std::string file = "sheets/" + name + ".csv";
    return Sheet(std::move(name), std::move(file), std::move(header), std::move(rows));
}

// Rows may be shorter than these four columns; a row such as "Title", "String" leaves its value
// and file type out.
Sheet ParamSheet(std::vector<std::vector<std::string>> cells) {
    return MakeSheet("params", {"Label", "Type", "Value", "FileType"}, std::move(cells));
}

TEST(ParamSheetLoader, DeclaresEachRowWithItsTypeDefaultAndFile) {
    ParamSheetLoader loader;
    // Numbers may have blanks around them, so " 6 " reads as 6, and an empty value gives the
    // type's zero, false or empty string. The comment row and the empty row declare nothing, which
    // leaves eight parameters from ten rows.
    loader.AddParameterSheet(ParamSheet({
        {"// economy"},
        {"Money", "Int", "1200", "Default"},
        {"Stamina", "Int", " 6 ", ""},
        {"Rate", "Float", "-0.25", "System"},
        {"Zero", "Float", "", "System"},
        {"flag1", "Bool", "TRUE", "Default"},
        {"flag2", "Bool", "", "Default"},
        {},
        {"StaminaTime", "String", " 0001/01/01 0:00:00", "Default"},
        {"Title", "String"},
    }));
    EXPECT_EQ(loader.Errors(), std::vector<std::string>{});
    const ScenarioParams& p = loader.Params();
    EXPECT_EQ(p.GetInt("Money"), 1200);
    EXPECT_EQ(p.GetInt("Stamina"), 6);
    EXPECT_EQ(p.GetFloat("Rate"), -0.25f);
    EXPECT_EQ(p.GetFloat("Zero"), 0.0f);
    EXPECT_EQ(p.GetBool("flag1"), true);
    EXPECT_EQ(p.GetBool("flag2"), false);
    // String values are kept exactly, blanks included.
    EXPECT_EQ(p.GetString("StaminaTime"), " 0001/01/01 0:00:00");
    EXPECT_EQ(p.GetString("Title"), "");
    EXPECT_EQ(p.ParameterNames().size(), 8u);

    // The file type decides which buffer a value travels in.
    ScenarioParams params = loader.Take();
    ASSERT_TRUE(params.SetFloat("Rate", 3.0f));
    ASSERT_TRUE(params.SetInt("Money", 1));
    // Resets the Default buffer only: Money goes from 1 back to 1200, while Rate is a System
    // parameter and keeps 3.0 instead of returning to -0.25.
    params.ResetToDefaults(ParamFile::Default);
    EXPECT_EQ(params.GetFloat("Rate"), 3.0f);
    EXPECT_EQ(params.GetInt("Money"), 1200);
}

TEST(ParamSheetLoader, BadParameterRowsAreReportedAndSkipped) {
    ParamSheetLoader loader;
    loader.AddParameterSheet(ParamSheet({
        {"Money", "Int", "12O0", "Default"},
        {"Big", "Int", "2147483648", "Default"},
        {"Rate", "Float", "1,5", "Default"},
        {"Inf", "Float", "inf", "Default"},
        {"flag1", "Bool", "yes", "Default"},
        {"Stamina", "Integer", "6", "Default"},
        {"Day", "Int", "1", "Save"},
        {"", "Int", "1", "Default"},
        {"Weekly", "String", "MON", "Default"},
        {"Weekly", "String", "TUE", "Default"},
        {"My Name", "String", "", "Default"},
    }));
    EXPECT_EQ(loader.Errors(),
              (std::vector<std::string>{
                  "sheets/params.csv:2: \"Money\": \"12O0\" is not an integer; parameter skipped",
                  "sheets/params.csv:3: \"Big\": \"2147483648\" is out of the integer range; "
                  "parameter skipped",
                  "sheets/params.csv:4: \"Rate\": \"1,5\" is not a float; parameter skipped",
                  "sheets/params.csv:5: \"Inf\": \"inf\" is not a float; parameter skipped",
                  "sheets/params.csv:6: \"flag1\": \"yes\" is not a boolean (true or false); "
                  "parameter skipped",
                  "sheets/params.csv:7: \"Stamina\": unknown type \"Integer\" (Int, Float, Bool or "
                  "String); parameter skipped",
                  "sheets/params.csv:8: \"Day\": unknown file type \"Save\" (Default or System); "
                  "parameter skipped",
                  "sheets/params.csv:9: row without a label",
                  "sheets/params.csv:11: parameter \"Weekly\" is declared twice",
                  "sheets/params.csv:12: parameter name \"My Name\" is malformed (letters, digits "
                  "and _, not starting with a digit)",
              }));
    // The first declaration stands; nothing of the bad rows was declared.
    EXPECT_EQ(loader.Params().ParameterNames(), std::vector<std::string>{"Weekly"});
    EXPECT_EQ(loader.Params().GetString("Weekly"), "MON");
}

TEST(ParamSheetLoader, ParameterSheetWithoutItsColumnsIsRefused) {
    ParamSheetLoader loader;
    loader.AddParameterSheet(
        MakeSheet("params", {"Name", "Type", "Value"}, {{"Money", "Int", "1"}}));
    loader.AddParameterSheet(MakeSheet("params2", {"Label", "Kind"}, {{"Money", "Int"}}));
    // Each sheet gets one error, for the first required column it lacks, and none of its rows is
    // read. The second sheet has no Value column either, but only Type is named. The line is 1
    // because the fault is in the header.
    EXPECT_EQ(loader.Errors(),
              (std::vector<std::string>{
                  "sheets/params.csv:1: the header has no column 'Label'; the sheet is skipped",
                  "sheets/params2.csv:1: the header has no column 'Type'; the sheet is skipped"}));
    EXPECT_TRUE(loader.Params().ParameterNames().empty());
}

Sheet CostumeSheet(std::vector<std::vector<std::string>> rows) {
    return MakeSheet("CostumeTbl", {"Key", "Date", "Price", "IsReleased", "Rate"}, std::move(rows));
}

TEST(ParamSheetLoader, TableSheetGivesTypedRowsInAuthoredOrder) {
    ParamSheetLoader loader;
    loader.AddTableSheet(CostumeSheet({
                             {"", "String", "Int", "Bool", "Float"},
                             {"Dress02", "2026/12", "300", "false", "0.5"},
                             {"// autumn set"},
                             {"Dress01", "2026/12", "", "TRUE", "1"},
                             {},
                             {"Coat01", "2027/01", "500"},
                         }),
                         ParamFile::System);
    EXPECT_EQ(loader.Errors(), std::vector<std::string>{});
    const ParamTable* table = loader.Params().FindTable("CostumeTbl{}");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> keys;
    // Rows() is walked to check the order: the keys come out as written in the sheet, not sorted,
    // with the comment and the empty row left out.
    for (const auto& [key, row] : table->Rows()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Dress02", "Dress01", "Coat01"}));
    // Rows are compared whole, so column order, types and values must all match. The empty Price
    // cell reads as the integer 0, and "1" in a Float column as 1.0.
    EXPECT_EQ(*table->Find("Dress01"),
              (ParamRow{{"Date", "2026/12"}, {"Price", 0}, {"IsReleased", true}, {"Rate", 1.0f}}));
    // Short rows read their missing cells as the type's zero.
    EXPECT_EQ(
        *table->Find("Coat01"),
        (ParamRow{{"Date", "2027/01"}, {"Price", 500}, {"IsReleased", false}, {"Rate", 0.0f}}));
    EXPECT_EQ(loader.Params().GetFloat("CostumeTbl[Dress02].Rate"), 0.5f);

    ScenarioParams params = loader.Take();
    ASSERT_TRUE(params.SetBool("CostumeTbl[Coat01].IsReleased", true));
    // The table was added as System, so resetting the Default buffer must leave the changed cell
    // true.
    params.ResetToDefaults(ParamFile::Default);
    EXPECT_EQ(params.GetBool("CostumeTbl[Coat01].IsReleased"), true) << "the table is System";
}

TEST(ParamSheetLoader, TableSheetFaultsAreReportedAndTheRestLoads) {
    ParamSheetLoader loader;
    loader.AddTableSheet(MakeSheet("JobTbl", {"Key", "Name", "Wage", "Wage", "Stamina", "", ""},
                                   {
                                       {"", "String", "Int", "Int", "Number", "", "Int"},
                                       {"Cafe", "カフェ", "1,200"},
                                       {"", "Nameless", "1"},
                                       {"Cafe", "Second", "2"},
                                       {"Book]Store", "本屋", "3"},
                                       {"Bookstore", "本屋", "900"},
                                   }),
                         ParamFile::Default);
    EXPECT_EQ(loader.Errors(),
              (std::vector<std::string>{
                  "sheets/JobTbl.csv:1: column \"Wage\" appears twice; the second is skipped",
                  "sheets/JobTbl.csv:2: column \"Stamina\": unknown type \"Number\" (Int, Float, "
                  "Bool or String); column skipped",
                  "sheets/JobTbl.csv:1: column 7 has a type but no name; skipped",
                  "sheets/JobTbl.csv:3: column \"Wage\": \"1,200\" is not an integer",
                  "sheets/JobTbl.csv:4: row without a key; row skipped",
                  "sheets/JobTbl.csv:5: row key \"Cafe\" is used twice (first at line 3); row "
                  "skipped",
                  "sheets/JobTbl.csv:6: row key \"Book]Store\" holds a bracket; row skipped",
              }));
    const ScenarioParams& p = loader.Params();
    // The row with the bad cell stays, its cell at zero, so the table order is kept.
    EXPECT_EQ(p.GetInt("JobTbl[Cafe].Wage"), 0);
    EXPECT_EQ(p.GetString("JobTbl[Cafe].Name"), "カフェ");
    EXPECT_EQ(p.GetInt("JobTbl[Bookstore].Wage"), 900);
    // The column with the unknown type is dropped from every row, so the name is not declared at
    // all and does not read as zero.
    EXPECT_FALSE(p.Has("JobTbl[Cafe].Stamina"));
    // Cafe and Bookstore remain of the five data rows.
    EXPECT_EQ(p.FindTable("JobTbl{}")->Size(), 2u);
}

TEST(ParamSheetLoader, TableSheetWithoutTypesOrTwiceIsRefused) {
    ParamSheetLoader loader;
    // The same sheet is added twice: the first call declares the table and the second is refused,
    // leaving the first one's cells in place.
    const Sheet tips = MakeSheet("TipsTbl", {"Key", "Title"}, {{"", "String"}, {"Tip01", "A"}});
    loader.AddTableSheet(tips, ParamFile::Default);
    loader.AddTableSheet(tips, ParamFile::Default);
    loader.AddTableSheet(MakeSheet("EmptyTbl", {"Key", "Title"}, {}), ParamFile::Default);
    loader.AddTableSheet(MakeSheet("NoColumns", {}, {{"", "String"}}), ParamFile::Default);
    loader.AddTableSheet(MakeSheet("Bad Name", {"Key", "V"}, {{"", "Int"}}), ParamFile::Default);
    EXPECT_EQ(loader.Errors(),
              (std::vector<std::string>{
                  "sheets/TipsTbl.csv:1: table \"TipsTbl{}\" is declared twice",
                  "sheets/EmptyTbl.csv:1: table sheet has no type row",
                  "sheets/NoColumns.csv:1: table sheet has no key column",
                  "sheets/Bad Name.csv:1: table name \"Bad Name{}\" is malformed (letters, digits "
                  "and _ before the braces)",
              }));
    // None of the refused sheets leaves a table behind, not even an empty one.
    EXPECT_EQ(loader.Params().TableNames(), std::vector<std::string>{"TipsTbl{}"});
    EXPECT_EQ(loader.Params().GetString("TipsTbl[Tip01].Title"), "A");
}

}  // namespace

namespace {

// What the loader refused stays known, so the rows that use it are not reported again.
TEST(ParamSheetLoader, RefusedDeclarationsAreRemembered) {
    ParamSheetLoader loader;
    // Three ways to be refused: Courage has a bad value, Luck an unknown type and Mood an unknown
    // file type. Money is good and leaves its file type out.
    loader.AddParameterSheet(ParamSheet({
        {"Money", "Int", "1200"},
        {"Courage", "Int", "many"},
        {"Luck", "Integer", "1"},
        {"Mood", "String", "", "Disk"},
    }));
    // Only the Count column is refused, for its unknown type. The table itself and its Text column
    // are declared.
    loader.AddTableSheet(MakeSheet("TipsTbl", {"Key", "Text", "Count"},
                                   {{"String", "String", "Number"}, {"Tip01", "ヒント", "1"}}),
                         ParamFile::System);
    // The whole table is refused here, so a name in it counts as refused although no row or column
    // of it was read.
    loader.AddTableSheet(MakeSheet("EmptyTbl", {"Key", "Text"}, {}), ParamFile::System);
    // The misspelt header stops the sheet before its rows are declared, yet Stamina, which stands
    // in its Label column, must still be known as refused.
    loader.AddParameterSheet(MakeSheet("params2", {"Label", "Tpye"}, {{"Stamina", "Int"}}));
    const ScenarioParams& params = loader.Params();
    for (const char* refused :
         {"Courage", "Luck", "Mood", "TipsTbl[Tip01].Count", "EmptyTbl[Tip01].Text", "Stamina"})
        EXPECT_TRUE(params.WasRefused(refused)) << refused;
    // Not refused means either declared, as Money and Text are, or not mentioned in any sheet, as
    // Nobody and the column Other are. Names of the second kind must stay apart from refused ones,
    // so that a mistyped name can still be reported.
    for (const char* other : {"Money", "Nobody", "TipsTbl[Tip01].Text", "TipsTbl[Tip01].Other"})
        EXPECT_FALSE(params.WasRefused(other)) << other;
    // The sheet with the misspelt header was added last, so its error is the last in the list.
    EXPECT_EQ(loader.Errors().back(),
              "sheets/params2.csv:1: header cell 2 'Tpye' is not a column name (did you mean "
              "'Type'?); the sheet is skipped");
}

}  // namespace
