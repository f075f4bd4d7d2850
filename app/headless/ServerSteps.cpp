/*
 * Lets a driver script disturb the host that serves the game's assets and then check what the game
 * made of it. CheckServer vets the words of `server` and ServerStep acts on them, relying on that
 * check when it reads numbers. ExpectServed searches the host's request log, while
 * ExpectCachedMatchesServed holds the download cache against the files in the served folder. Each
 * step first makes sure the run has a host or its log and otherwise fails with kNoServedHost.
 */
#include "app/headless/ServerSteps.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameSession.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/Transcript.h"
#include "app/serve/LocalAssetHost.h"
#include "app/serve/ServedRequestLog.h"
#include "platform/scenario/assets/AssetCache.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace app {

namespace {

constexpr const char* kNoServedHost = "no served host in this run (novel run --serve)";
// How long `server stop-at` waits for the body to get to its byte.
constexpr double kHoldWaitSeconds = 60.0;

// The whole word has to be digits: "12k" stops at the k, and "-1", an empty word or a number
// beyond 64 bits is refused as well. Zero is accepted.
std::optional<uint64_t> ByteCount(const std::string& word) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// "/Android/a.png" for "Android/a.png" and "/Android/a.png" alike.
std::string RequestPath(const std::string& path) {
    return path.starts_with('/') ? path : "/" + path;
}

// Returns the complaint, or nullopt when the words are fine. The step's general limit of 1 to 3
// words is too loose for the single forms, so each one checks its own count here.
std::optional<std::string> CheckServer(const std::vector<std::string>& w) {
    const std::string& what = w[0];
    if (what == "stop" || what == "start")
        return w.size() == 1 ? std::nullopt : std::optional<std::string>(what + " takes no value");
    if (what == "rate") {
        if (w.size() != 2 || !ByteCount(w[1])) return "rate needs a number of bytes per second";
        return std::nullopt;
    }
    if (what == "stop-at") {
        if (w.size() != 3 || w[1].empty() || !ByteCount(w[2]))
            return "stop-at needs a path and a number of bytes";
        return std::nullopt;
    }
    return "stop, start, rate or stop-at";
}

DriverStepResult ServerStep(DriverStepContext& c, const DriverStep& step) {
    AssetServer* server = c.served ? c.served->Server() : nullptr;
    if (!server) return {false, kNoServedHost};
    const std::string& what = step.words[0];
    if (what == "rate") {
        // The dereference rests on CheckServer having accepted this same word.
        server->SetRate(*ByteCount(step.words[1]));
        return {};
    }
    if (what == "start") {
        std::string error;
        if (!server->Start(&error)) return {false, "the host did not start: " + error};
        c.out.Write("server started at " + server->Origin());
        return {};
    }
    if (what == "stop-at") {
        const std::string path = RequestPath(step.words[1]);
        // The hold is set before any frame runs, so a transfer that starts during the wait already
        // meets it.
        server->HoldAt(path, *ByteCount(step.words[2]));
        // The wait is counted in frames, not real time: at 60 frames per second the limit is 3600
        // frames.
        const auto limit = static_cast<int64_t>(kHoldWaitSeconds * c.framesPerSecond);
        int64_t ran = 0;
        // HoldReached is asked before each frame, so a body that is already at its byte costs no
        // frame.
        for (; ran < limit && !server->HoldReached(); ++ran) c.frames(1);
        if (!server->HoldReached()) {
            // Replaces the hold before failing, so that a later transfer of this path is not held
            // by a step that has already given up.
            server->HoldAt({}, 0);
            return {false, path + " did not get to byte " + step.words[2] + " within " +
                               std::to_string(static_cast<int>(kHoldWaitSeconds)) + " s"};
        }
        // A few frames for the bytes already on their way to arrive.
        c.frames(static_cast<int64_t>(0.1 * c.framesPerSecond));
    }
    // Reached by `stop` directly and by `stop-at` once its body is held; the other forms have
    // returned above.
    server->Stop();
    c.out.Write("server stopped");
    return {};
}

DriverStepResult ExpectServed(DriverStepContext& c, const DriverStep& step) {
    if (!c.servedLog) return {false, kNoServedHost};
    const std::vector<std::string> lines = c.servedLog->All();
    // Plain substring search, so "a.png 200" finds "GET /img/a.png 200 1234", and the first line
    // that matches ends the step.
    for (const std::string& line : lines)
        if (line.find(step.words[0]) != std::string::npos) return {};
    std::string seen;
    for (const std::string& line : lines) seen += "\n  " + line;
    return {false, "no request line contains '" + step.words[0] +
                       "'; the host answered:" + (seen.empty() ? std::string(" nothing") : seen)};
}

// An empty file gives an empty vector; nullopt means that the file could not be opened. The caller
// reports these two differently.
std::optional<std::vector<uint8_t>> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Gathers every fault before failing, so one run names all the files that are wrong. Records of
// other origins are skipped, and the PATH words are checked at the end against the paths collected
// on the way.
DriverStepResult ExpectCachedMatchesServed(DriverStepContext& c, const DriverStep& step) {
    AssetServer* server = c.served ? c.served->Server() : nullptr;
    if (!server) return {false, kNoServedHost};
    scenario::ScenarioEngine* running = c.session.Engine();
    scenario::AssetFileManager* files = running ? running->Files() : nullptr;
    if (!files) return {false, "the game has no asset file manager"};
    const scenario::AssetCache& cache = files->Cache();
    const std::string origin = server->Origin();

    std::set<std::string> cachedPaths;
    std::vector<std::string> faults;
    for (const scenario::AssetCache::Record& record : cache.Records()) {
        // The slash after the origin matters: without it a host on port 80 would also claim the
        // records of one on port 8080.
        if (!record.url.starts_with(origin + "/")) continue;
        std::string path = record.url.substr(origin.size());
        // Query and fragment are not part of the file name: "/a.png?v=2" becomes "/a.png". Without
        // either, find_first_of gives npos and the path stays whole.
        path = path.substr(0, path.find_first_of("?#"));
        cachedPaths.insert(path);
        const auto cached = scenario::AssetCache::ReadChecked(cache.FileFor(record.name), record);
        // The leading slash has to go, because joining a rooted path with operator/ would drop the
        // served folder from the result.
        const auto served = ReadWhole(c.served->Root() / path.substr(1));
        if (!cached)
            faults.push_back(path + ": the cache file does not match its record");
        else if (!served)
            faults.push_back(path + ": the host has no such file");
        else if (*cached != *served)
            faults.push_back(path + ": cached " + std::to_string(cached->size()) +
                             " bytes differ from the " + std::to_string(served->size()) +
                             " served");
        // With an error code, exists() does not throw when the file system reports an error; it
        // returns false and no side file is reported.
        std::error_code ec;
        if (std::filesystem::exists(cache.SideFileFor(record.name), ec))
            faults.push_back(path + ": the side file of a cut transfer is still there");
    }
    // RequestPath gives the wanted path the same leading slash as the collected ones, so both
    // spellings match.
    for (const std::string& wanted : step.words)
        if (!cachedPaths.count(RequestPath(wanted)))
            faults.push_back(RequestPath(wanted) + ": not in the cache");
    if (!faults.empty()) {
        std::string message;
        for (const std::string& fault : faults) message += (message.empty() ? "" : "; ") + fault;
        return {false, message};
    }
    // The number is of distinct paths: two records that differ only in their query count as one.
    c.out.Write(std::to_string(cachedPaths.size()) + " cached files equal the served bytes");
    return {};
}

}  // namespace

void ServerSteps::Register(DriverStepRegistry& registry) {
    registry.Add({.name = "server",
                  .minWords = 1,
                  .maxWords = 3,
                  .usage = "server stop|start|rate BYTES|stop-at PATH BYTES",
                  .check = CheckServer,
                  .run = ServerStep});
    registry.Add({.name = "expect-served",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "expect-served TEXT",
                  .run = ExpectServed});
    // Takes any number of words, including none; without words only the records found in the cache
    // are judged.
    registry.Add({.name = "expect-cached-matches-served",
                  .minWords = 0,
                  .maxWords = -1,
                  .usage = "expect-cached-matches-served [PATH ...]",
                  .run = ExpectCachedMatchesServed});
}

}  // namespace app
