// The engine booting a generated story folder (tools/gen_story_sheets.py, the story the peer
// benchmarks load) to its first scenario step: read, parse the sheets, build the commands and
// parameters, start, one frame. Peak RSS is measured in a child process per size, so it is
// the boot's own and can be set against the empty game's (0 lines).
//
// NOVEL_BOOT_STORY_DIR names a folder holding story-<lines>/ folders to use; otherwise they are
// generated under the temp folder with python3 on the first run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace {

namespace fs = std::filesystem;

fs::path StoryFolder(int lines) {
    const char* given = std::getenv("NOVEL_BOOT_STORY_DIR");
    fs::path base =
        given && *given ? fs::path(given) : fs::temp_directory_path() / "novel-boot-bench";
    fs::path folder = base / ("story-" + std::to_string(lines));
    if (fs::exists(folder / "manifest.json")) return folder;
    fs::path tool =
        fs::path(__FILE__).parent_path().parent_path() / "tools" / "gen_story_sheets.py";
    std::string command = "python3 '" + tool.string() + "' --lines " + std::to_string(lines) +
                          " --out '" + folder.string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return folder;
}

// Boot to the first step; the first problem, or empty text when it booted cleanly.
std::string BootToFirstStep(const fs::path& folder) {
    engine::VirtualHost host;
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
    if (!engine.BootFromFolder(folder)) return "no manifest in " + folder.string();
    if (!engine.BootErrors().empty()) return engine.BootErrors().front();
    if (!engine.StartNewGame()) return "the story did not start";
    host.Step();
    return {};
}

// Peak RSS in KiB of a child that boots `folder` (0 when it could not be measured).
long ChildPeakRssKiB(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) {
        close(fds[0]);
        long peak = 0;
        if (BootToFirstStep(folder).empty()) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            peak = usage.ru_maxrss;
        }
        ssize_t written = write(fds[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(fds[1]);
    long peak = 0;
    if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = 0;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return peak;
}

long PeakRssKiB(int lines) {
    static std::map<int, long> measured;
    auto found = measured.find(lines);
    if (found != measured.end()) return found->second;
    fs::path folder = StoryFolder(lines);
    long peak = folder.empty() ? 0 : ChildPeakRssKiB(folder);
    measured[lines] = peak;
    return peak;
}

void BM_BootStoryFolder(benchmark::State& state) {
    engine::LogCapture quiet;
    const int lines = static_cast<int>(state.range(0));
    fs::path folder = StoryFolder(lines);
    if (folder.empty()) {
        state.SkipWithError("could not generate the story folder (python3?)");
        return;
    }
    for (auto _ : state) {
        std::string problem = BootToFirstStep(folder);
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
    }
    const long peak = PeakRssKiB(lines);
    const long empty = PeakRssKiB(0);
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["above_empty_MiB"] = static_cast<double>(peak - empty) / 1024.0;
    state.counters["dialogue_lines"] = lines;
}
BENCHMARK(BM_BootStoryFolder)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
