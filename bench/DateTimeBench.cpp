// Stamp text is written and read on every stamp parameter access; both should stay well
// under a microsecond.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/DateTime.h"

namespace {

// Times DateTime text both ways: writing a value that moves on each round, and reading one real
// date and one impossible one.
void BM_DateTimeToString(benchmark::State& state) {
    engine::DateTime t = engine::DateTime::FromParts(2026, 12, 23, 9, 5, 7);
    for (auto _ : state) {
        std::string text = t.ToString();
        benchmark::DoNotOptimize(text);
        // Adding a second makes each call format a new value; the addition is part of the measured
        // time.
        t = t + engine::TimeSpan(engine::TimeSpan::TicksPerSecond);
    }
}
BENCHMARK(BM_DateTimeToString);

void BM_DateTimeTryParse(benchmark::State& state) {
    const std::string text = "2026/12/23 19:05:07";
    for (auto _ : state) {
        auto t = engine::DateTime::TryParse(text);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_DateTimeTryParse);

void BM_DateTimeTryParseRefused(benchmark::State& state) {
    // Well formed, but February has no 30th day, so the shape alone cannot refuse it.
    const std::string text = "2026/02/30 19:05:07";
    for (auto _ : state) {
        auto t = engine::DateTime::TryParse(text);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_DateTimeTryParseRefused);

}  // namespace
