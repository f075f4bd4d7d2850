/*
 * Tests ParamRow as an ordered set of named cells: setting a known column keeps its place, a new
 * one goes to the end, and Find gives a pointer to the cell or null while Get throws.
 */
#include "platform/scenario/params/ParamRow.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace scenario;

namespace {

std::vector<std::string> Columns(const ParamRow& row) {
    std::vector<std::string> out;
    for (const auto& [name, value] : row.Cells()) out.push_back(name);
    return out;
}

TEST(ParamRow, KeepsAuthoredColumnOrderAndReplacesInPlace) {
    ParamRow row{{"Path", "Cloth/Dress01.png"}, {"Price", 300}, {"IsReleased", false}};
    EXPECT_EQ(Columns(row), (std::vector<std::string>{"Path", "Price", "IsReleased"}));
    row.Set("Price", 500);
    row.Set("Name", "ドレス");
    EXPECT_EQ(Columns(row), (std::vector<std::string>{"Path", "Price", "IsReleased", "Name"}));
    EXPECT_EQ(row.Get("Price").AsInt(), 500);
    EXPECT_EQ(row.Size(), 4u);

    // A column repeated in the list keeps one cell holding the last value.
    ParamRow twice{{"A", 1}, {"B", 2}, {"A", 3}};
    EXPECT_EQ(Columns(twice), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(twice.Get("A").AsInt(), 3);
}

TEST(ParamRow, LookupByName) {
    ParamRow row{{"IsReleased", false}};
    // ASSERT stops the test on null, since the next line writes through the pointer. That write
    // must show in Get, so Find has to point at the stored cell and not at a copy.
    ASSERT_NE(row.Find("IsReleased"), nullptr);
    *row.Find("IsReleased") = true;
    EXPECT_TRUE(row.Get("IsReleased").AsBool());
    EXPECT_EQ(row.Find("isreleased"), nullptr);  // names are case-sensitive
    EXPECT_FALSE(row.Contains("Price"));
    try {
        row.Get("Price");
        // Reached only if Get returns without throwing, which would otherwise pass unnoticed.
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"Price\""), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ParamRow().Empty());
}

}  // namespace
