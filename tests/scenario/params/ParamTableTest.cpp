/*
 * Checks a table of named rows on its own, without a store: the name is validated on construction,
 * rows keep the order they were added in, and lookups hand out pointers into the table itself.
 */
#include "platform/scenario/params/ParamTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace scenario;

namespace {

TEST(ParamTable, NameMustEndInBraces) {
    EXPECT_EQ(ParamTable("CostumeTbl{}").BaseName(), "CostumeTbl");
    // The braces must be the very last characters and need a name before them, so a trailing space
    // or a bare pair fails.
    for (const char* bad : {"CostumeTbl", "CostumeTbl{", "{}", "", "Tbl{} "}) {
        EXPECT_FALSE(ParamTable::IsTableName(bad)) << bad;
        EXPECT_THROW(ParamTable{bad}, std::invalid_argument) << bad;
    }
}

TEST(ParamTable, RowsInAuthoredOrderFoundByKey) {
    ParamTable table("JobTbl{}");
    for (const char* key : {"Cafe", "Bookstore", "Aquarium"})
        ASSERT_TRUE(table.AddRow(key, ParamRow{{"Name", key}}));
    std::vector<std::string> keys;
    for (const auto& [key, row] : table.Rows()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Cafe", "Bookstore", "Aquarium"}));

    ASSERT_NE(table.Find("Bookstore"), nullptr);
    EXPECT_EQ(table.Find("Bookstore")->Get("Name").AsString(), "Bookstore");
    // Writing through the found pointer changes the stored row, as the next line confirms through
    // Rows().
    table.Find("Aquarium")->Set("Wage", 1200);
    EXPECT_EQ(table.Rows().back().second.Get("Wage").AsInt(), 1200);
    EXPECT_EQ(table.Find("Zoo"), nullptr);
}

TEST(ParamTable, RepeatedKeyIsRefusedAndTheFirstRowKept) {
    ParamTable table("TipsTbl{}");
    ASSERT_TRUE(table.AddRow("Tip01", ParamRow{{"Text", "first"}}));
    EXPECT_FALSE(table.AddRow("Tip01", ParamRow{{"Text", "second"}}));
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Find("Tip01")->Get("Text").AsString(), "first");
}

}  // namespace
