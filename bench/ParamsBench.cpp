// The parameter store is read by name every poll and every condition; a read or write by
// name, a cell by its address included, has a budget of 50 ns.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scenario/params/Expression.h"
#include "platform/scenario/params/ScenarioParams.h"

namespace {

// A store of the game's size: a few hundred parameters and a costume table of 200 rows.
scenario::ScenarioParams MakeStore() {
    using namespace scenario;
    // Each benchmark builds its own store before its loop, so set-up is not timed and writes in
    // one do not reach another.
    ScenarioParams params;
    std::string error;
    // Names run from flag0 to flag299, all false; the condition benchmark reads flag1.
    for (int i = 0; i < 300; ++i) (void)params.Declare({"flag" + std::to_string(i), false}, error);
    (void)params.Declare({"Money", 1200}, error);
    (void)params.Declare({"Stamina", 4}, error);
    ParamTable costumes("CostumeTbl{}");
    // Rows run from Cloth0 to Cloth199, so the Cloth150 used by the cell benchmarks exists.
    for (int i = 0; i < 200; ++i)
        (void)costumes.AddRow("Cloth" + std::to_string(i), ParamRow{{"Path", "Cloth/Dress.png"},
                                                                    {"Date", "2026/12"},
                                                                    {"Price", 300},
                                                                    {"IsReleased", false}});
    (void)params.DeclareTable(std::move(costumes), ParamFile::Default, error);
    return params;
}

void BM_ParamsGetIntByName(benchmark::State& state) {
    scenario::ScenarioParams params = MakeStore();
    for (auto _ : state) benchmark::DoNotOptimize(params.GetInt("Money"));
}
BENCHMARK(BM_ParamsGetIntByName);

void BM_ParamsSetIntByName(benchmark::State& state) {
    scenario::ScenarioParams params = MakeStore();
    int32_t v = 0;
    // Raised before each call, so every write carries a value other than the stored one, starting
    // with 1 over 1200.
    for (auto _ : state) benchmark::DoNotOptimize(params.SetInt("Money", ++v));
}
BENCHMARK(BM_ParamsSetIntByName);

// The address is passed as one text on each call, so finding the table, row and column from it is
// part of the time.
void BM_ParamsGetCellByAddress(benchmark::State& state) {
    scenario::ScenarioParams params = MakeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(params.GetBool("CostumeTbl[Cloth150].IsReleased"));
}
BENCHMARK(BM_ParamsGetCellByAddress);

void BM_ParamsSetCellByAddress(benchmark::State& state) {
    scenario::ScenarioParams params = MakeStore();
    // Starts equal to the stored false and is flipped before each write, so the first writes true
    // and every later one is a change too.
    bool v = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(params.SetBool("CostumeTbl[Cloth150].IsReleased", v = !v));
}
BENCHMARK(BM_ParamsSetCellByAddress);

void BM_ExpressionSmallCondition(benchmark::State& state) {
    scenario::ScenarioParams params = MakeStore();
    std::string error;
    // Parsed once outside the loop, so only evaluation is timed. Money is 1200, which makes the
    // left side true, so the result still depends on !flag1; flag1 is false and the whole
    // condition holds.
    const auto condition = scenario::Expression::ParseCondition("Money >= 100 && !flag1", error);
    for (auto _ : state) benchmark::DoNotOptimize(condition->EvaluateCondition(params, error));
}
BENCHMARK(BM_ExpressionSmallCondition);

}  // namespace
