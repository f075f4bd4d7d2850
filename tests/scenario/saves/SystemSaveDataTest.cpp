/*
 * Sends system data through Encode and Decode and expects it back unchanged, then feeds Decode
 * bytes that were cut, altered or sealed under a newer version and expects a refusal. Sample
 * supplies a filled record for both.
 */
#include "platform/scenario/saves/SystemSaveData.h"

#include <gtest/gtest.h>

#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveEnvelope.h"

using namespace scenario;

namespace {

SystemSaveData Sample() {
    SystemSaveData s;
    s.MarkSeen("ev_beach");
    s.MarkSeen("ev_夜景");
    // The default is on, so a Decode that lost the switch would be noticed.
    s.autoSaveOnQuit = false;
    s.params = {1, 0, 0, 2, 255};
    s.participants["Gallery"] = {9, 9};
    return s;
}

TEST(SystemSaveDataTest, RoundTripsAndKeepsTheDefaults) {
    for (const SystemSaveData& data : {Sample(), SystemSaveData{}}) {
        auto back = SystemSaveData::Decode(data.Encode());
        ASSERT_TRUE(back.Ok()) << back.error;
        EXPECT_EQ(*back.value, data);
    }
    EXPECT_TRUE(SystemSaveData{}.autoSaveOnQuit);
}

TEST(SystemSaveDataTest, MarkSeenReportsOnlyTheFirstTime) {
    SystemSaveData s;
    EXPECT_FALSE(s.IsSeen("ev_beach"));
    EXPECT_TRUE(s.MarkSeen("ev_beach"));
    EXPECT_FALSE(s.MarkSeen("ev_beach"));
    EXPECT_TRUE(s.IsSeen("ev_beach"));
    EXPECT_EQ(s.seenEventPictures.size(), 1u);
}

TEST(SystemSaveDataTest, DamagedOrForeignBytesAreRefused) {
    const auto good = Sample().Encode();
    // Tries each shorter length, zero included, so no cut may pass as a smaller valid record.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_FALSE(SystemSaveData::Decode(std::span(good).first(n)).Ok()) << n;
    for (size_t i = 0; i < good.size(); ++i) {
        auto bad = good;
        bad[i] ^= 0x10;
        ASSERT_FALSE(SystemSaveData::Decode(bad).Ok()) << i;
    }
    // Built by hand but sealed like a real record, so the envelope holds and the refusal has to
    // come from the switch byte.
    SaveByteWriter w;
    w.WriteUInt32(0);
    w.WriteUInt8(2);  // a switch byte that is neither on nor off
    w.WriteBlob({});
    w.WriteUInt32(0);
    EXPECT_EQ(SystemSaveData::Decode(SaveEnvelope::Seal("NSYS", 1, w.Bytes())).status,
              SaveStatus::Damaged);
    // The payload is empty, so the version must be judged before the content, or the status would
    // be Damaged.
    auto newer = SaveEnvelope::Seal("NSYS", SystemSaveData::kLatestVersion + 1, {});
    auto r = SystemSaveData::Decode(newer);
    EXPECT_EQ(r.status, SaveStatus::UnsupportedVersion);
    EXPECT_EQ(r.version, SystemSaveData::kLatestVersion + 1);
}

}  // namespace
