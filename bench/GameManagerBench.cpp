// The economy polls with the stamina clock running: six frames hold one 0.1-second tick of
// the four polls (and six touch checks). The run without a GameManager is the same World's
// frames alone, so the difference between the two is what the manager costs per tick.
#include <benchmark/benchmark.h>

#include "game/core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/services/ScriptedLocalNotifications.h"
#include "platform/services/Services.h"

namespace {

using engine::DateTime;
using scenario::ParamFile;
using scenario::ParamValue;

void BM_TickWithTheStaminaClockRunning(benchmark::State& state) {
    const bool withManager = state.range(0) != 0;
    engine::LogCapture quiet;
    services::ScriptedLocalNotifications notes;
    const DateTime start = DateTime::FromParts(2026, 12, 23, 12, 0, 0);
    {
        engine::VirtualHost host(start);
        engine::Installed<services::LocalNotifications> installed(host.GetWorld(), notes);
        auto& e =
            host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        scenario::ScenarioParams params;
        std::string error;
        for (auto d : {scenario::ParamDeclaration{"Money", ParamValue(1200), ParamFile::Default},
                       scenario::ParamDeclaration{"Stamina", ParamValue(4), ParamFile::System},
                       scenario::ParamDeclaration{"StaminaTime", ParamValue(start.ToString()),
                                                  ParamFile::System},
                       scenario::ParamDeclaration{"Weekly", ParamValue("MON"), ParamFile::Default}})
            params.Declare(d, error);
        e.Boot({}, std::move(params), scenario::SettingSheets());
        if (withManager)
            host.GetWorld().CreateObject("GameManager").AddComponent<Others::GameManager>();
        host.Step();
        int64_t ticks = 0;
        for (auto _ : state) {
            host.Step(6);
            // Back to the interval's start every ten virtual minutes, so it never refills.
            if (++ticks % 6000 == 0) {
                state.PauseTiming();
                host.Wall().Set(start);
                state.ResumeTiming();
            }
        }
    }
}
BENCHMARK(BM_TickWithTheStaminaClockRunning)->Arg(0)->Arg(1);

}  // namespace
