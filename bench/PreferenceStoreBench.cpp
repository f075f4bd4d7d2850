// Reads come from the cache; each write is one committed transaction with a full sync, so
// SetInt measures the disk under the temp folder as much as our code.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"

namespace {

class BenchFolder {
public:
    BenchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("novel-bench-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path Db() const { return path_ / "novel.db"; }

private:
    std::filesystem::path path_;
};

void BM_PreferenceGetIntCached(benchmark::State& state) {
    BenchFolder dir;
    engine::Database db(dir.Db());
    engine::PreferenceStore prefs(db);
    for (int i = 0; i < 200; ++i) prefs.SetInt("key" + std::to_string(i), i);
    prefs.SetInt("Stamina", 5);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("Stamina", 0));
}
BENCHMARK(BM_PreferenceGetIntCached);

void BM_PreferenceSetIntOneTransaction(benchmark::State& state) {
    BenchFolder dir;
    engine::Database db(dir.Db());
    engine::PreferenceStore prefs(db);
    int value = 0;
    // A new value each time: an unchanged one is not written at all.
    for (auto _ : state) {
        if (!prefs.SetInt("Stamina", ++value)) state.SkipWithError("SetInt failed");
    }
}
BENCHMARK(BM_PreferenceSetIntOneTransaction)->Unit(benchmark::kMicrosecond);

void BM_PreferenceSetIntUnchanged(benchmark::State& state) {
    BenchFolder dir;
    engine::Database db(dir.Db());
    engine::PreferenceStore prefs(db);
    prefs.SetInt("Stamina", 5);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.SetInt("Stamina", 5));
}
BENCHMARK(BM_PreferenceSetIntUnchanged);

}  // namespace
