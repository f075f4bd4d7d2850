// Building a long story into commands, and one frame of a scenario that shows text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace {

using scenario::Sheet;
using scenario::SheetRow;

const std::vector<std::string> kHeader = {"Command", "Arg1", "Arg2", "Arg3",  "Arg4",
                                          "Arg5",    "Arg6", "Text", "Voice", "PageCtrl"};

SheetRow Row(int line, std::string command, std::string arg1 = {}, std::string arg2 = {},
             std::string text = {}) {
    return SheetRow{line,
                    {std::move(command), std::move(arg1), std::move(arg2), "", "", "", "",
                     std::move(text), "", ""}};
}

// Narration and character lines; every 20 a choice of two branches (labels, a Param each,
// a jump back), an If block every 50. Stops after `dialogue` lines, or at the first block
// boundary past `maxRows` rows.
Sheet GeneratedStory(int dialogue, size_t maxRows = SIZE_MAX) {
    std::vector<SheetRow> rows;
    rows.reserve(std::min(static_cast<size_t>(dialogue) * 3 / 2, maxRows + 200));
    int line = 2;
    rows.push_back(Row(line++, "*Start"));
    for (int i = 0; i < dialogue; ++i) {
        if (i % 100 == 0 && rows.size() >= maxRows) break;  // between blocks: labels resolve
        if (i % 2 == 0)
            rows.push_back(Row(line++, "", "", "",
                               "放課後の教室には、まだ夕日が差し込んでいた。" + std::to_string(i)));
        else
            rows.push_back(Row(line++, "", "Akari", "Smile",
                               "「ねえ、一緒に帰ろうよ。今日は寄り道しない？」"));
        if (i % 20 == 19) {
            std::string n = std::to_string(i);
            rows.push_back(Row(line++, "Selection", "*A" + n, "", "カフェに寄る"));
            rows.push_back(Row(line++, "Selection", "*B" + n, "", "まっすぐ帰る"));
            rows.push_back(Row(line++, "*A" + n));
            rows.push_back(Row(line++, "Param", "Money=Money+100"));
            rows.push_back(Row(line++, "Jump", "*J" + n));
            rows.push_back(Row(line++, "*B" + n));
            rows.push_back(Row(line++, "Param", "Affection=Affection+1"));
            rows.push_back(Row(line++, "*J" + n));
        }
        if (i % 50 == 49) {
            rows.push_back(Row(line++, "If", "Affection >= 3 && Money > 100"));
            rows.push_back(Row(line++, "", "", "", "あかりは少し照れたように笑った。"));
            rows.push_back(Row(line++, "Else"));
            rows.push_back(Row(line++, "", "", "", "あかりは黙って前を向いた。"));
            rows.push_back(Row(line++, "EndIf"));
        }
    }
    return Sheet("story", "sheets/story.csv", kHeader, std::move(rows));
}

scenario::SettingSheets Settings() {
    scenario::SettingSheets settings;
    std::vector<std::string> errors;
    settings.ReadCharacters(
        Sheet("Character", "sheets/Character.csv", {"Label", "Pattern", "FileName", "DisplayName"},
              {SheetRow{2, {"Akari", "Smile", "", "あかり"}}}),
        errors);
    return settings;
}

// range(0) dialogue lines, or (with range(1) set) the story cut at range(1) rows.
void BM_ParseAndBuild(benchmark::State& state) {
    const Sheet story = state.range(1) > 0
                            ? GeneratedStory(INT32_MAX, static_cast<size_t>(state.range(1)))
                            : GeneratedStory(static_cast<int>(state.range(0)));
    const scenario::SettingSheets settings = Settings();
    size_t commands = 0;
    for (auto _ : state) {
        scenario::ScenarioScript script = scenario::CommandParser(settings).Parse({&story});
        commands = script.Size();
        if (!script.Errors().empty()) state.SkipWithError(script.Errors().front().c_str());
        benchmark::DoNotOptimize(script);
        // Freeing the script is not building it; the engine keeps it for the whole run.
        state.PauseTiming();
        script = scenario::ScenarioScript();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(story.Rows().size());
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_ParseAndBuild)
    ->ArgNames({"dialogue", "rows"})
    ->Args({100000, 0})
    ->Args({0, 100000})
    ->Unit(benchmark::kMillisecond);

// A whole frame of a World whose only component is the engine, playing pages in auto mode
// in a loop: each frame sends characters, ends a page or begins the next.
void BM_FrameOfAScenarioShowingText(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::VirtualHost host;
    auto& engine =
        host.GetWorld().CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    std::vector<SheetRow> rows;
    rows.push_back(Row(2, "*Loop"));
    for (int i = 0; i < 10; ++i)
        rows.push_back(Row(3 + i, "", i % 2 ? "Akari" : "", i % 2 ? "Smile" : "",
                           "桜並木の坂道を、僕はひとりで歩いていた。春の風が頬をなでる。"));
    rows.push_back(Row(13, "Jump", "*Loop"));
    engine.Boot({Sheet("story", "sheets/story.csv", kHeader, std::move(rows))},
                scenario::ScenarioParams(), Settings());
    engine.Page().SetTextSpeed(40.0f);
    engine.SetAutoMode(true);
    engine.SetAutoPageDelay(0.1);
    engine.StartGame("Loop");
    host.Step();
    int64_t changes = 0;
    int64_t pages = 0;
    auto c = engine.Page().OnChangeText().Subscribe([&](auto) { ++changes; });
    auto p = engine.Page().OnBeginText().Subscribe([&](auto) { ++pages; });
    for (auto _ : state) host.Step();
    state.counters["changes/frame"] =
        benchmark::Counter(static_cast<double>(changes) / static_cast<double>(state.iterations()));
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FrameOfAScenarioShowingText)->Unit(benchmark::kMicrosecond);

}  // namespace
