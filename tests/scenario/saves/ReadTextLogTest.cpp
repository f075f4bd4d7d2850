// The read-text marks as stored: per-sheet bits that an edited sheet drops, and a stored
// form that reads back exactly and refuses every damaged copy of itself.
#include "platform/scenario/saves/ReadTextLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using scenario::PageKey;
using scenario::ReadTextLog;

TEST(ReadTextLogTest, MarksAreKeptPerSheetAndAnEditedSheetStartsAfresh) {
    ReadTextLog log;
    EXPECT_TRUE(log.MarkRead({"Prologue", 7, 3}));
    EXPECT_FALSE(log.MarkRead({"Prologue", 7, 3})) << "marked twice";
    EXPECT_TRUE(log.MarkRead({"Prologue", 7, 200}));
    EXPECT_TRUE(log.MarkRead({"Day1", 9, 3}));
    EXPECT_TRUE(log.IsRead({"Prologue", 7, 3}));
    EXPECT_TRUE(log.IsRead({"Prologue", 7, 200}));
    EXPECT_FALSE(log.IsRead({"Prologue", 7, 4}));
    EXPECT_FALSE(log.IsRead({"Prologue", 7, 100000})) << "past the bits kept";
    EXPECT_FALSE(log.IsRead({"Day2", 9, 3}));
    EXPECT_EQ(log.ReadCount(), 3u);

    // The sheet changed: its rows may have moved, so none counts as read.
    EXPECT_FALSE(log.IsRead({"Prologue", 8, 3}));
    EXPECT_TRUE(log.MarkRead({"Prologue", 8, 5}));
    EXPECT_FALSE(log.IsRead({"Prologue", 7, 3}));
    EXPECT_TRUE(log.IsRead({"Prologue", 8, 5}));
    EXPECT_TRUE(log.IsRead({"Day1", 9, 3})) << "other sheets keep theirs";
    EXPECT_EQ(log.ReadCount(), 2u);
    EXPECT_FALSE(log.MarkRead({"Prologue", 8, ReadTextLog::kMaxRows}));
}

TEST(ReadTextLogTest, TheStoredFormReadsBackAndRefusesDamage) {
    ReadTextLog log;
    for (uint32_t row = 0; row < 1000; row += 3) log.MarkRead({"Prologue", 0x1234, row});
    log.MarkRead({"Day1", 42, 0});
    const std::vector<uint8_t> bytes = log.Encode();
    EXPECT_LT(bytes.size(), 250u) << "a bit per row, not a record per page";
    auto back = ReadTextLog::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, log);
    EXPECT_TRUE(back->IsRead({"Prologue", 0x1234, 999}));

    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadTextLog::Decode(std::span(bytes).first(cut))) << "cut at " << cut;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadTextLog::Decode(longer));
    std::vector<uint8_t> newer = bytes;
    newer[0] = 2;  // a version from a later build
    EXPECT_FALSE(ReadTextLog::Decode(newer));
    std::vector<uint8_t> huge = bytes;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;  // a sheet count that cannot fit
    EXPECT_FALSE(ReadTextLog::Decode(huge));
}

}  // namespace
