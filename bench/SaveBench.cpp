// One save slot of a typical size (a 4 KiB parameter blob) written and read through the save
// manager. Writes are one committed transaction with a full sync each, so they measure the
// disk under the temp folder as much as our code; the codec figures are the CPU part alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/engine/Database.h"
#include "platform/scenario/saves/SaveManager.h"

namespace {

class SaveBenchFolder {
public:
    SaveBenchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("novel-bench-saves-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_);
    }
    ~SaveBenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path Db() const { return path_ / "novel.db"; }

private:
    std::filesystem::path path_;
};

scenario::SaveRecord TypicalRecord() {
    scenario::SaveRecord r;
    r.sheet = "story";
    r.label = "*Chapter3_Day12";
    r.rowOffset = 37;
    r.sheetHash = 0x5EEDull;
    r.params.resize(4096);
    for (size_t i = 0; i < r.params.size(); ++i) r.params[i] = static_cast<uint8_t>(i * 13);
    r.participants["SampleSendMessageByName"] = {0, 0, 0, 0, 1};
    r.title = "第三章　十二日目　放課後の屋上";
    r.savedAt = engine::DateTime::FromParts(2026, 12, 23, 21, 5, 7);
    return r;
}

void BM_SaveSlotWrite(benchmark::State& state) {
    SaveBenchFolder dir;
    engine::Database db(dir.Db());
    scenario::SaveManager saves(db);
    scenario::SaveRecord record = TypicalRecord();
    for (auto _ : state) {
        ++record.rowOffset;
        if (!saves.WriteSlot(1, record)) state.SkipWithError("WriteSlot failed");
    }
}
BENCHMARK(BM_SaveSlotWrite)->Unit(benchmark::kMicrosecond);

// The auto-save also reads the stored record first, to keep an unreadable one aside.
void BM_AutoSaveWrite(benchmark::State& state) {
    SaveBenchFolder dir;
    engine::Database db(dir.Db());
    scenario::SaveManager saves(db);
    scenario::SaveRecord record = TypicalRecord();
    for (auto _ : state) {
        ++record.rowOffset;
        if (!saves.WriteAutoSave(record)) state.SkipWithError("WriteAutoSave failed");
    }
}
BENCHMARK(BM_AutoSaveWrite)->Unit(benchmark::kMicrosecond);

void BM_SaveSlotRead(benchmark::State& state) {
    SaveBenchFolder dir;
    engine::Database db(dir.Db());
    scenario::SaveManager saves(db);
    saves.WriteSlot(1, TypicalRecord());
    for (auto _ : state) {
        auto r = saves.ReadSlot(1);
        if (!r.Ok()) state.SkipWithError("ReadSlot failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SaveSlotRead)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordEncodeDecode(benchmark::State& state) {
    const scenario::SaveRecord record = TypicalRecord();
    for (auto _ : state) {
        auto bytes = record.Encode();
        auto r = scenario::SaveRecord::Decode(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.Encode().size()));
}
BENCHMARK(BM_SaveRecordEncodeDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
