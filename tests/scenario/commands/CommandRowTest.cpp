#include "platform/scenario/commands/CommandRow.h"

#include <gtest/gtest.h>

#include "scenario/ScenarioSheetBuilder.h"

using scenario::CommandRow;
using scenario::CommandRowError;

namespace {

// Cells are given in the order Command, Arg1 to Arg6, Text; a shorter list leaves the last columns
// without a cell. The sheet is static so that it outlives the returned row.
CommandRow RowOf(std::vector<std::string> cells) {
    static scenario::Sheet sheet = test::StorySheet({});
    return CommandRow(sheet, scenario::SheetRow{42, std::move(cells)});
}

// Any exception other than CommandRowError passes through and fails the test. The fallback text
// makes a parse that did not throw show up as a plain mismatch.
std::string ErrorOf(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const CommandRowError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(CommandRow, ReadsTheNamedColumnsAndItsPlace) {
    // The columns are out of their usual order and Arg1 is absent, so reading by position would
    // give wrong cells.
    scenario::Sheet sheet("story", "sheets/story.csv", {"Text", "Arg2", "Command", "Extra"},
                          {scenario::SheetRow{7, {"こんにちは", "b", "Jump", "x"}}});
    CommandRow row(sheet, sheet.Rows()[0]);
    EXPECT_EQ(row.Command(), "Jump");
    EXPECT_EQ(row.Arg(2), "b");
    EXPECT_EQ(row.Arg(1), "");  // no such column
    EXPECT_EQ(row.Text(), "こんにちは");
    // The sheet holds "x" here, but Extra is not a column the row knows, so it reads as empty just
    // like an absent one.
    EXPECT_EQ(row.Cell("Extra"), "");
    EXPECT_EQ(row.SheetName(), "story");
    EXPECT_EQ(row.ErrorAt("bad"), "sheets/story.csv:7: bad");
}

TEST(CommandRow, ParsesTypedCells) {
    CommandRow row = RowOf({"X", "12", "-3", "1.5", "TRUE", "false", "*Chapter1", "text"});
    EXPECT_EQ(row.ParseCell<int>("Arg1"), 12);
    EXPECT_EQ(row.ParseCell<int>("Arg2"), -3);
    EXPECT_FLOAT_EQ(row.ParseCell<float>("Arg3"), 1.5f);
    EXPECT_FLOAT_EQ(row.ParseCell<float>("Arg1"), 12.0f);
    EXPECT_TRUE(row.ParseCell<bool>("Arg4"));
    EXPECT_FALSE(row.ParseCell<bool>("Arg5"));
    // The leading star is dropped from a label; Arg3 in the next test shows that a label without
    // one is accepted as well.
    EXPECT_EQ(row.ParseLabel("Arg6"), "Chapter1");
    EXPECT_EQ(row.ParseCell<std::string>("Text"), "text");
}

TEST(CommandRow, OptionalCellsTakeTheirDefaultOnlyWhenEmpty) {
    CommandRow row = RowOf({"X", "", "7", "Start"});
    EXPECT_EQ(row.ParseCellOptional<int>("Arg1", 5), 5);
    EXPECT_EQ(row.ParseCellOptional<int>("Arg2", 5), 7);
    EXPECT_EQ(row.ParseCellOptional<std::string>("Arg1", "Default"), "Default");
    EXPECT_EQ(row.ParseLabelOptional("Arg1"), "");
    EXPECT_EQ(row.ParseLabelOptional("Arg3"), "Start");
    // A present but malformed optional cell is still an error.
    CommandRow bad = RowOf({"X", "abc"});
    EXPECT_THROW(bad.ParseCellOptional<int>("Arg1", 0), CommandRowError);
}

TEST(CommandRow, ErrorsNameFileLineAndColumn) {
    struct Case {
        std::vector<std::string> cells;
        std::function<void(const CommandRow&)> parse;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"X", ""},
         [](const CommandRow& r) { r.ParseCell<int>("Arg1"); },
         "sheets/story.csv:42: Arg1: required cell is empty"},
        {{"X", "12a"},
         [](const CommandRow& r) { r.ParseCell<int>("Arg1"); },
         "sheets/story.csv:42: Arg1: '12a' is not an integer"},
        {{"X", "99999999999"},
         [](const CommandRow& r) { r.ParseCell<int>("Arg1"); },
         "sheets/story.csv:42: Arg1: '99999999999' is out of the integer range"},
        {{"X", "", "1.2.3"},
         [](const CommandRow& r) { r.ParseCell<float>("Arg2"); },
         "sheets/story.csv:42: Arg2: '1.2.3' is not a number"},
        {{"X", "", "", "yes"},
         [](const CommandRow& r) { r.ParseCell<bool>("Arg3"); },
         "sheets/story.csv:42: Arg3: 'yes' is not true or false"},
        {{"X", ""},
         [](const CommandRow& r) { r.ParseLabel("Arg1"); },
         "sheets/story.csv:42: Arg1: required label is empty"},
        {{"X", "*"},
         [](const CommandRow& r) { r.ParseLabel("Arg1"); },
         "sheets/story.csv:42: Arg1: '*' is not a label"},
        {{"X", "two words"},
         [](const CommandRow& r) { r.ParseLabelOptional("Arg1"); },
         "sheets/story.csv:42: Arg1: 'two words' is not a label"},
        {{"X"},
         [](const CommandRow& r) { r.ParseCell<std::string>("Text"); },
         "sheets/story.csv:42: Text: required cell is empty"},
    };
    // The last case has a single cell, so its Text lies past the end of the row and must be
    // reported as empty, not read out of bounds.
    for (const Case& c : cases) {
        CommandRow row = RowOf(c.cells);
        EXPECT_EQ(ErrorOf([&] { c.parse(row); }), c.expected);
    }
}

}  // namespace
