/*
 * Checks the frame put around saved bytes: a bit-by-bit CRC-32 is the reference for the checksum
 * at lengths 0 to 39, and one sealed body is opened with the right kind, a wrong kind and too low
 * a version limit.
 */
#include "platform/scenario/saves/SaveEnvelope.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace scenario;

namespace {

// Reference CRC-32, low bit first, hence the right shifts; empty input gives 0, the complement of
// the starting value.
uint32_t BitwiseCrc32(const std::vector<uint8_t>& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

TEST(SaveEnvelopeTest, Crc32MatchesTheStandardAtEveryLength) {
    std::string_view check = "123456789";
    EXPECT_EQ(SaveEnvelope::Crc32(std::vector<uint8_t>(check.begin(), check.end())), 0xCBF43926u);
    std::vector<uint8_t> bytes;
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(SaveEnvelope::Crc32(bytes), BitwiseCrc32(bytes)) << n << " bytes";
        bytes.push_back(static_cast<uint8_t>(n * 97 + 13));
    }
}

TEST(SaveEnvelopeTest, OpensWhatItSealedAndChecksTheKind) {
    const std::vector<uint8_t> body = {1, 2, 3};
    auto sealed = SaveEnvelope::Seal("NSAV", 2, body);
    auto opened = SaveEnvelope::Open(sealed, "NSAV", 2, "save record");
    ASSERT_TRUE(opened.Ok()) << opened.error;
    EXPECT_EQ(opened.value->version, 2u);
    EXPECT_EQ(std::vector<uint8_t>(opened.value->body.begin(), opened.value->body.end()), body);
    EXPECT_EQ(SaveEnvelope::Open(sealed, "NSYS", 2, "x").status, SaveStatus::Damaged);
    // Version 2 exceeds the limit of 1, yet the refusal still carries the version read.
    auto older = SaveEnvelope::Open(sealed, "NSAV", 1, "save record");
    EXPECT_EQ(older.status, SaveStatus::UnsupportedVersion);
    EXPECT_EQ(older.version, 2u);
}

}  // namespace
