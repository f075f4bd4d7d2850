// Replays every input kept for the fuzzers (seeds and the inputs that once failed) through
// the same entries the libFuzzer programs call, so a fixed fault stays fixed in ctest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzEntries.h"
#include "platform/scenario/saves/SaveRecord.h"
#include "platform/scenario/saves/SystemSaveData.h"

namespace {

std::filesystem::path CorpusOf(std::string_view target) {
    return std::filesystem::path(NOVEL_SOURCE_DIR) / "tests" / "fuzz" / target;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputHolds) {
    const std::filesystem::path folder = CorpusOf(GetParam().name);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(GetParam().entry(nullptr, 0), "") << "empty input";
    size_t replayed = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        const std::vector<uint8_t> bytes = ReadBytes(file.path());
        EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), "") << file.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 0u) << "no inputs kept in " << folder;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzReplay, ::testing::ValuesIn(fuzz::Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

// The save seeds are what lets the fuzzer reach the decoders' bodies: a format change that
// makes them undecodable would leave the target fuzzing only the envelope check.
TEST(FuzzSeeds, SaveSeedsDecode) {
    const auto save =
        scenario::SaveRecord::Decode(ReadBytes(CorpusOf("SaveRecord") / "seed-save-record.bin"));
    ASSERT_TRUE(save.Ok()) << save.error;
    EXPECT_EQ(save.value->label, "Day3");
    EXPECT_FALSE(save.value->params.empty());
    const auto staged = scenario::SaveRecord::Decode(
        ReadBytes(CorpusOf("SaveRecord") / "seed-save-record-stage.bin"));
    ASSERT_TRUE(staged.Ok()) << staged.error;
    EXPECT_EQ(staged.value->stage.pictures.size(), 2u);
    EXPECT_TRUE(staged.value->stage.page.has_value());
    const auto system = scenario::SystemSaveData::Decode(
        ReadBytes(CorpusOf("SaveRecord") / "seed-system-save.bin"));
    ASSERT_TRUE(system.Ok()) << system.error;
    EXPECT_TRUE(system.value->IsSeen("ev_beach"));
}

}  // namespace
