// Setting a property that ten views watch: the hot path of every meter and label.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

namespace {

void BM_ReactivePropertySetValueTenSubscribers(benchmark::State& state) {
    rx::ReactiveProperty<int> favor{0};
    int64_t sum = 0;
    std::vector<rx::Subscription> subscriptions;
    for (int i = 0; i < 10; ++i)
        subscriptions.push_back(favor.Subscribe([&sum](int v) { sum += v; }));
    int value = 0;
    for (auto _ : state) favor.SetValue(++value);  // always a change
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReactivePropertySetValueTenSubscribers);

// The same through a two-operator chain per subscriber, as screens usually subscribe.
void BM_ReactivePropertySetValueTenChains(benchmark::State& state) {
    rx::ReactiveProperty<int> favor{0};
    int64_t sum = 0;
    std::vector<rx::Subscription> subscriptions;
    for (int i = 0; i < 10; ++i) {
        subscriptions.push_back(favor.AsObservable()
                                    .Where([](int v) { return v >= 0; })
                                    .Select([](int v) { return v * 2; })
                                    .Subscribe([&sum](int v) { sum += v; }));
    }
    int value = 0;
    for (auto _ : state) favor.SetValue(++value);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReactivePropertySetValueTenChains);

}  // namespace
