// The `novel` command: play, run, lint, serve, commands.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessPlay.h"
#include "app/desktop/DesktopHost.h"
#include "app/headless/DriverRunner.h"
#include "app/headless/DriverScript.h"
#include "app/headless/RunSaveFolder.h"
#include "app/render/FontTextMeasure.h"
#include "app/render/SurfaceRenderer.h"
#include "app/serve/LocalAssetHost.h"
#include "app/serve/ServedRequestLog.h"
#include "platform/scenario/commands/StockCommands.h"
#include "platform/scenario/lint/CommandReference.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/sheets/Manifest.h"

namespace fs = std::filesystem;

namespace {

// Goes to standard output for --help, and to standard error when the command is missing or
// unknown.
constexpr const char* kUsage =
    "usage: novel play [--data DIR] [--save-dir DIR] [--asset-host URL] [--seed S]\n"
    "                  [--frames N] [--choice K] [--quiet]\n"
    "                  [--quit-after N] [--screenshot FILE] [--ads MODE]\n"
    "                  [--asset-ca FILE] [--serve] [--watch]\n"
    "       novel run  [--data DIR] [--save-dir DIR] [--asset-host URL] [--asset-ca FILE]\n"
    "                  --script FILE [--transcript FILE] [--seed S] [--allow-errors]\n"
    "                  [--serve [--rate BYTES]]\n"
    "       novel run  [--data DIR] [--save-dir DIR] --random-walk N [--seed S]\n"
    "       novel lint [--data DIR]\n"
    "       novel serve [--data DIR] [--port N] [--save-dir DIR] [--rate BYTES]\n"
    "       novel commands [--data DIR] [--markdown]\n"
    "       novel COMMAND --help\n"
    "       novel --version\n";

// Ends the help of every command, as each of them accepts --data.
constexpr const char* kDataHelp =
    "  --data DIR        the data folder (manifest.json, sheets, templates, scenes); default:\n"
    "                    ./data when the working folder has one, else the data/ folder of the\n"
    "                    source tree the executable was built from\n";
// Added to the help of play and run only, the two commands for which Parse accepts these options.
constexpr const char* kHostHelp =
    "  --asset-host URL  the asset host to use instead of the manifest's\n"
    "  --asset-ca FILE   the PEM certificate(s) the asset host is checked against instead of\n"
    "                    the system's (the one `novel serve` prints)\n";

// The order of the checks in Play decides which of these modes runs: --frames or --quiet rules out
// the window and the demo script alike.
constexpr const char* kPlayHelp =
    "novel play: the game in a window when a display is available; without one, the bundled\n"
    "demo script (DATA/scripts/demo.script) runs headless and its transcript is printed.\n"
    "\n"
    "  --save-dir DIR    where the saves live; default: the user's data folder\n"
    "                    ($XDG_DATA_HOME/novel or ~/.local/share/novel)\n"
    "  --seed S          the seed of every random draw of the game (default: a drawn one,\n"
    "                    named in the log)\n"
    "  --frames N        no window: boot, start a new game and read the story through in\n"
    "                    auto mode for N frames at 60 per second (0: to its end)\n"
    "  --choice K        with --frames: take choice K at each selection (default 0)\n"
    "  --quiet           with --frames: print nothing but errors\n"
    "  --quit-after N    in the window: close it after N frames (as the player would)\n"
    "  --screenshot FILE in the window: write its pixels to FILE (PNG) when it closes\n"
    "  --ads MODE        the stand-in adverts: normal (default), offline (no network),\n"
    "                    notloaded (the first video or interstitial is not ready), never\n"
    "                    (none is ever ready), short (videos of 2 seconds)\n"
    "  --serve           serve the data folder's asset files over HTTPS on loopback in this\n"
    "                    process (as novel serve) and play from there; when that cannot\n"
    "                    start, the manifest's asset host is used\n"
    "  --watch           read the sheets, settings and templates again when they change on\n"
    "                    disk and go on at the same place; errors show over the game until\n"
    "                    a clean reload (the window shows boot errors without it too)\n";

// The statuses come from two places: main and RunScript return 2 for bad arguments, data folders
// and scripts, and the rest is what DriverRunner returns.
constexpr const char* kRunHelp =
    "novel run: the game headless on the virtual clock (60 frames per second; the wall clock\n"
    "moves with the frames), driven by a script (docs/driver-scripts.md). The transcript, each\n"
    "line stamped with the virtual wall time, goes to standard output.\n"
    "Exit status: 0 when every step held, 1 at the first that failed (or before the first\n"
    "step when the boot logged an error, unless --allow-errors), 2 for a script error\n"
    "(script:line: message) or a data folder that cannot be played, 3 when a save did not\n"
    "reach the save folder (full or read-only disk) or another copy of the game holds it.\n"
    "\n"
    "  --script FILE      the driver script\n"
    "  --transcript FILE  also write the transcript to FILE\n"
    "  --allow-errors     run the script even when the boot logged errors (the data folder's\n"
    "                     sheets, templates, scene)\n"
    "  --save-dir DIR     where the saves live; default: a fresh temporary folder, removed at\n"
    "                     the end (or by the next run, when this one is killed), so a script\n"
    "                     always starts from a new install\n"
    "  --random-walk N    no script: press N times one of the visible buttons or choices,\n"
    "                     picked at random, and report the labels reached and never reached\n"
    "                     and every error line with the step that led to it\n"
    "  --seed S           the seed of every random draw of the game, so a script's random\n"
    "                     outcomes repeat (default: a drawn one, named in the transcript's\n"
    "                     first line); with --random-walk also the walk's (default 1), so\n"
    "                     the same seed replays the walk\n"
    "  --serve            serve the data folder's asset files over HTTPS on loopback in this\n"
    "                     process (as novel serve) for the run, which the script's server\n"
    "                     steps stop and start; each request shows as \"served: ...\"\n"
    "  --rate BYTES       with --serve: at most BYTES per second for each response\n";

// The defaults named here depend on Arguments: an unset port is handed on as nullopt, which is not
// the same request as port 0.
constexpr const char* kServeHelp =
    "novel serve: the data folder's asset files (the chapters and the pictures the game\n"
    "downloads; the folder of a \"file:\" assetHost, else DATA/assets) over HTTPS on\n"
    "127.0.0.1 until interrupted, each request logged as METHOD path status bytes. The\n"
    "certificate is self-signed, made on first use and kept in the save folder; a game\n"
    "trusts it with --asset-ca.\n"
    "\n"
    "  --port N          the port; 0: a free one (default: the last start's on this save\n"
    "                    folder when it is free, else a free one); printed on start\n"
    "  --save-dir DIR    where the certificate is kept; default: the user's data folder\n"
    "  --rate BYTES      at most BYTES per second for each response (default: no limit)\n";

// Status 1 comes from Lint itself, status 2 from CheckDataFolder before Lint is called.
constexpr const char* kLintHelp =
    "novel lint: checks the data folder: every sheet, label, command and parameter name, the\n"
    "pictures and sounds the rows name, the types of the values given to parameters, texts\n"
    "too long for their window or choice button, and loops that never wait. Prints the folder\n"
    "checked, then one sheet:line: message line a problem, then \"N problems in M sheets\" or\n"
    "\"no problems\". Exit status 1 if there are problems, 2 when there is no data folder.\n"
    "Without --data: the working folder when it holds a manifest.json, else the bundled demo.\n";

// Printed by a branch of its own in main, followed by kDataHelp but not by kHostHelp.
constexpr const char* kCommandsHelp =
    "novel commands: lists the scenario commands, the stock ones and those of the game's\n"
    "custom-command managers in the data folder's start scene, one line each.\n"
    "\n"
    "  --markdown        the whole reference (cells, what each waits for, an example row), as\n"
    "                    docs/commands.md holds it\n";

// Follows the link Linux keeps to the running executable. When it cannot be read the result is an
// empty path, and the climb in BundledDataFolder then has nothing to walk.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The error_code overload makes a missing or unreadable folder a plain false instead of an
// exception, so callers can probe one place after another.
bool HasManifest(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / scenario::Manifest::kFileName, ec);
}

// The source folder CMake configured the executable's build folder from, or empty.
fs::path SourceTreeOf(const fs::path& buildFolder) {
    // A cache that does not exist opens as a failed stream; the loop then reads no line and the
    // result is empty.
    std::ifstream cache(buildFolder / "CMakeCache.txt");
    constexpr std::string_view kKey = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    // The key must start the line, and what follows it is the path:
    // "CMAKE_HOME_DIRECTORY:INTERNAL=/src/novel" gives /src/novel.
    for (std::string line; std::getline(cache, line);)
        if (line.rfind(kKey, 0) == 0) return fs::path(line.substr(kKey.size()));
    return {};
}

// The working folder's data/, else the source tree's: the one the build folder was made
// from, or one the executable sits inside.
fs::path BundledDataFolder() {
    // The relative path is returned as it is, and Parse compares against exactly "data" to word
    // where the folder came from.
    if (HasManifest("data")) return "data";
    fs::path exe = ExecutableFolder();
    if (fs::path source = SourceTreeOf(exe); !source.empty() && HasManifest(source / "data"))
        return source / "data";
    // Tries the executable's folder and then each parent: for /src/build/bin it looks for data in
    // /src/build/bin, /src/build, /src and /.
    for (fs::path at = exe; !at.empty(); at = at.parent_path()) {
        if (HasManifest(at / "data")) return at / "data";
        // The root is its own parent, so without this check the loop would never end there.
        if (at == at.parent_path()) break;
    }
    // Nothing was found. The name is returned all the same, so that CheckDataFolder can print it
    // in its message.
    return "data";
}

// What Parse read from the command line. An optional is used where "not given" must differ from
// every value a user can give; the bools and plain numbers start at the default of their option.
struct Arguments {
    std::string command;
    app::GameOptions game;
    // Also set by a bare folder argument. While it is false, Parse picks a folder itself and says
    // how in dataChosen.
    bool dataGiven = false;
    // How the data folder was chosen when --data was not given (lint says it).
    std::string dataChosen;
    bool allowErrors = false;
    // Decides in RunOptions whether a run gets a temporary save folder; game.saveFolder alone is
    // not consulted there.
    bool saveGiven = false;
    fs::path script;
    fs::path transcript;
    // Unset lets play open a window or run the demo script, while 0 means headless to the end of
    // the story.
    std::optional<int> frames;
    int choice = 0;
    bool quiet = false;
    app::DesktopOptions window;
    // Its presence, not its value, makes run a random walk, so --random-walk 0 still selects that
    // mode.
    std::optional<int> randomWalk;
    bool serve = false;
    // Unset and 0 differ: 0 asks for a free port, unset leaves the choice to the asset host.
    std::optional<int> port;
    // Bytes per second for each response; 0, the default, stands for no limit.
    uint64_t rate = 0;
    bool help = false;
    bool markdown = false;
};

// Accepts a whole decimal number from 0 up. "12" gives 12; "", "12x", "-3" and a number too large
// for long long give nullopt. Callers set their own upper limit before narrowing the result to
// int.
std::optional<long long> ReadInteger(const char* text) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this one's.
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // end == text means no digit was read; a character left at end means something follows the
    // number.
    if (errno != 0 || end == text || *end != '\0' || value < 0) return std::nullopt;
    return value;
}

// Any 64-bit seed, so that a drawn one named by a run can be given back.
std::optional<uint64_t> ReadSeed(const char* text) {
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    // strtoull takes a minus sign and wraps the value, so "-1" would turn into
    // 18446744073709551615 without the check of the first character.
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-') return std::nullopt;
    return static_cast<uint64_t>(value);
}

// Nullopt (after one line on standard error) for an unknown option or a missing value.
std::optional<Arguments> Parse(int argc, char** argv) {
    Arguments a;
    // main has already made sure that argv[1] exists and names a known command.
    a.command = argv[1];
    // Returns nullopt, so an option's branch can print its message and leave Parse in one
    // statement.
    auto fail = [&](const std::string& text) -> std::optional<Arguments> {
        std::fprintf(stderr, "novel %s: %s (try novel %s --help)\n", a.command.c_str(),
                     text.c_str(), a.command.c_str());
        return std::nullopt;
    };
    const bool run = a.command == "run", play = a.command == "play", serve = a.command == "serve";
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        // Takes the next argument and moves i past it, so it may be called only once for an
        // option. The argument is not examined: in "--data --quiet" the folder is "--quiet". At
        // the end of the line it gives null.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // Ties an option to the commands that know it. With another command the test fails, the
        // chain runs on to its last branch, and the option is reported as unknown.
        auto wants = [&](bool allowed) { return allowed && option.rfind("--", 0) == 0; };
        // Parsing goes on after --help, so a wrong option later on the line still ends in an error
        // instead of the help text.
        if (option == "--help" || option == "-h") {
            a.help = true;
            continue;
        }
        const char* v = nullptr;
        if (option == "--data") {
            if (!(v = value())) return fail("--data needs a folder");
            a.game.dataFolder = v;
            a.dataGiven = true;
        } else if (wants(run || play || serve) && option == "--save-dir") {
            if (!(v = value())) return fail("--save-dir needs a folder");
            a.game.saveFolder = v;
            a.saveGiven = true;
        } else if (wants(run || play) && option == "--asset-host") {
            if (!(v = value())) return fail("--asset-host needs a URL");
            a.game.assetHost = v;
        } else if (wants(run || play) && option == "--asset-ca") {
            if (!(v = value())) return fail("--asset-ca needs a file");
            a.game.assetCaBundle = v;
        } else if (wants(play) && option == "--watch") {
            a.game.watch = true;
        } else if (wants(play || run) && option == "--serve") {
            a.serve = true;
        } else if (wants(serve) && option == "--port") {
            // A missing value and a malformed one both end as nullopt and share one message.
            // ReadInteger is not called with null.
            std::optional<long long> n = (v = value()) ? ReadInteger(v) : std::nullopt;
            // ReadInteger has already refused negative numbers, so only the upper end of the port
            // range is left to check.
            if (!n || *n > 65535) return fail("--port needs a port number (0: a free one)");
            a.port = static_cast<int>(*n);
        } else if (wants(serve || run) && option == "--rate") {
            std::optional<long long> n = (v = value()) ? ReadInteger(v) : std::nullopt;
            if (!n) return fail("--rate needs a number of bytes per second");
            a.rate = static_cast<uint64_t>(*n);
        } else if (wants(a.command == "commands") && option == "--markdown") {
            a.markdown = true;
        } else if (wants(play) && option == "--ads") {
            // A missing value becomes an empty string, which matches no mode and ends in the error
            // below.
            const std::string mode = (v = value()) ? v : "";
            auto& ads = a.game.ads;
            if (mode == "offline") {
                ads.offline = true;
            } else if (mode == "notloaded" || mode == "never") {
                ads.notLoaded = true;
                // Both modes start with adverts not loaded; only "never" makes that last.
                ads.notLoadedPersists = mode == "never";
            } else if (mode == "short") {
                ads.videoSeconds = 2.0;
            } else if (mode != "normal") {
                return fail("--ads needs normal, offline, notloaded, never or short");
            }
        } else if (wants(run) && option == "--script") {
            if (!(v = value())) return fail("--script needs a file");
            a.script = v;
        } else if (wants(run) && option == "--transcript") {
            if (!(v = value())) return fail("--transcript needs a file");
            a.transcript = v;
        } else if (wants(run) && option == "--random-walk") {
            std::optional<long long> n = (v = value()) ? ReadInteger(v) : std::nullopt;
            // The limit keeps the number inside a 32-bit int for the cast below.
            if (!n || *n > 1000000000) return fail("--random-walk needs a number of steps");
            a.randomWalk = static_cast<int>(*n);
        } else if (wants(run) && option == "--allow-errors") {
            a.allowErrors = true;
        } else if (wants(run || play) && option == "--seed") {
            std::optional<uint64_t> n = (v = value()) ? ReadSeed(v) : std::nullopt;
            // No range check follows, unlike for the other numbers: every value that fits in 64
            // bits is a valid seed.
            if (!n) return fail("--seed needs a whole number");
            a.game.seed = *n;
        } else if (wants(play) && option == "--frames") {
            std::optional<long long> n = (v = value()) ? ReadInteger(v) : std::nullopt;
            if (!n || *n > 1000000000) return fail("--frames needs a number of frames");
            a.frames = static_cast<int>(*n);
        } else if (wants(play) && option == "--choice") {
            std::optional<long long> n = (v = value()) ? ReadInteger(v) : std::nullopt;
            if (!n || *n > 1000000) return fail("--choice needs a number");
            a.choice = static_cast<int>(*n);
        } else if (wants(play) && option == "--quiet") {
            a.quiet = true;
        } else if (wants(play) && option == "--quit-after") {
            std::optional<long long> n = (v = value()) ? ReadInteger(v) : std::nullopt;
            // Unlike --frames, 0 has no meaning of its own here and is refused.
            if (!n || *n < 1 || *n > 1000000000)
                return fail("--quit-after needs a number of frames");
            a.window.frames = static_cast<int>(*n);
        } else if (wants(play) && option == "--screenshot") {
            if (!(v = value())) return fail("--screenshot needs a file");
            a.window.screenshot = v;
        } else if (option[0] != '-' && !a.dataGiven) {
            // Works for every command, but only while no folder has been given: a second bare
            // argument, or one after --data, is reported as unknown.
            a.game.dataFolder = option;  // `novel lint DIR`, as before
            a.dataGiven = true;
        } else {
            return fail("unknown option '" + option + "'");
        }
    }
    // Chosen after the loop, because --data may stand anywhere on the line.
    if (!a.dataGiven) {
        // Only lint takes the working folder itself as the data folder; the other commands look
        // for a data/ folder inside it.
        if (a.command == "lint" && HasManifest(".")) {
            a.game.dataFolder = ".";
            a.dataChosen = "the working folder";
        } else {
            a.game.dataFolder = BundledDataFolder();
            // BundledDataFolder returns exactly "data" for the working folder's own, and also when
            // it found nothing at all.
            a.dataChosen =
                a.game.dataFolder == "data" ? "the working folder's data/" : "the bundled demo";
        }
    }
    return a;
}

// One clear line and status 2 for a folder that cannot be played.
bool CheckDataFolder(const Arguments& a) {
    // Receives the error so that is_directory answers false instead of throwing.
    std::error_code ec;
    const fs::path& data = a.game.dataFolder;
    if (!fs::is_directory(data, ec)) {
        std::fprintf(stderr, "novel %s: data folder '%s' does not exist\n", a.command.c_str(),
                     data.c_str());
        return false;
    }
    // Kept apart from the first check so that the message tells a wrong path from a folder that
    // exists but holds no game.
    if (!HasManifest(data)) {
        std::fprintf(stderr, "novel %s: data folder '%s' has no %s\n", a.command.c_str(),
                     data.c_str(), std::string(scenario::Manifest::kFileName).c_str());
        return false;
    }
    return true;
}

// Without --save-dir a run starts from a new install, on a folder removed afterwards.
app::DriverOptions RunOptions(const Arguments& a, std::optional<app::RunSaveFolder>& temporary) {
    app::DriverOptions options;
    options.game = a.game;
    // The caller owns the optional, because the folder has to last as long as the run. It is
    // filled only here, so with --save-dir it stays empty and the user's folder is left in place.
    if (!a.saveGiven) {
        temporary.emplace();
        options.game.saveFolder = temporary->Path();
    }
    options.transcriptFile = a.transcript;
    // RunScript also plays the demo for play, where the command is not "run": boot errors do not
    // fail that run.
    options.failOnBootErrors = a.command == "run" && !a.allowErrors;
    return options;
}

// Used by run --script and by Play for the demo script. The returned status becomes the exit
// status of the process.
int RunScript(const Arguments& a, const fs::path& scriptFile) {
    std::string error;
    std::optional<app::DriverScript> script = app::DriverScript::Load(scriptFile, &error);
    // Loaded before any folder or server is made, so a script error costs nothing to undo.
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Locals are destroyed in reverse order: the runner goes first, then the asset host, then its
    // log, and the save folder they were given last.
    std::optional<app::RunSaveFolder> temporary;
    app::DriverOptions options = RunOptions(a, temporary);
    // The host lives as long as the run, across its restarts; its certificate goes into the
    // run's save folder.
    app::ServedRequestLog served;  // declared first: the host writes to it until it stops
    std::unique_ptr<app::LocalAssetHost> local;
    // For the demo script Play has already started its own host when --serve was given, so a
    // second one is not started here.
    if (a.serve && a.command == "run") {
        local = std::make_unique<app::LocalAssetHost>(app::LocalAssetHost::Options{
            .dataFolder = a.game.dataFolder,
            .saveFolder = options.game.saveFolder,
            .port = std::nullopt,
            .bytesPerSecond = a.rate,
            .log = [&served](const std::string& line) { served.Add(line); }});
        std::string error;
        // A run that asked for --serve ends here when the host cannot start, whereas Play goes on
        // with the manifest's host.
        if (!local->Start(&error)) {
            std::fprintf(stderr, "novel run: cannot serve the asset files: %s\n", error.c_str());
            return 2;
        }
        // Has to come before the runner is built from these options. It changes the options' copy
        // of the game settings and leaves a.game as it was.
        local->Apply(options.game);
        options.served = local.get();
        options.servedLog = &served;
    }
    app::DriverRunner runner(options);
    int status = runner.Run(*script);
    // The reason goes to standard error, apart from the transcript on standard output.
    if (status != 0) std::fprintf(stderr, "%s\n", runner.Failure().c_str());
    return status;
}

int RunRandomWalk(const Arguments& a) {
    // Declared before the runner, so the folder is removed only after the runner is gone.
    std::optional<app::RunSaveFolder> temporary;
    app::DriverRunner runner(RunOptions(a, temporary));
    app::RandomWalkReport report;
    // Only the walk falls back to 1. The game's own seed stays unset in a.game when --seed was not
    // given.
    const uint64_t seed = a.game.seed.value_or(1);
    int status = runner.RandomWalk(*a.randomWalk, seed, &report);
    // With status 2 there is no report to print. Any other status, failures included, still prints
    // what the walk found and is returned at the end.
    if (status == 2) {
        std::fprintf(stderr, "novel run: %s\n", runner.Failure().c_str());
        return 2;
    }
    // The seed is printed even when it is the default, so that the walk can be repeated with
    // --seed.
    std::printf("random walk: %d steps, seed %llu\n", *a.randomWalk,
                static_cast<unsigned long long>(seed));
    std::printf("labels reached (%zu):", report.reached.size());
    for (const std::string& label : report.reached) std::printf(" %s", label.c_str());
    std::printf("\nlabels never reached (%zu):", report.unreached.size());
    for (const std::string& label : report.unreached) std::printf(" %s", label.c_str());
    std::printf("\nerrors (%zu):\n", report.errors.size());
    // Each error carries the seed and the step, which together say how to get back to it.
    for (const auto& fault : report.errors)
        std::printf("  seed %llu step %d: %s\n", static_cast<unsigned long long>(seed), fault.step,
                    fault.line.c_str());
    return status;
}

// Runs until SIGINT or SIGTERM.
int Serve(const Arguments& a) {
    // Blocked before the server's threads start, so they inherit it and sigwait gets it.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // A signal that arrives between here and sigwait stays pending instead of ending the process,
    // and sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    app::LocalAssetHost local({.dataFolder = a.game.dataFolder,
                               .saveFolder = a.game.saveFolder,
                               .port = a.port,
                               .bytesPerSecond = a.rate,
                               .log = {}});
    std::string error;
    // Nothing has been printed on standard output yet, so a reader of that output sees an address
    // only when the server really runs.
    if (!local.Start(&error)) {
        std::fprintf(stderr, "novel serve: %s\n", error.c_str());
        return 2;
    }
    const std::string origin = local.Server()->Origin();
    std::printf("novel serve: %s at %s (port %d)\n", local.Root().c_str(), origin.c_str(),
                local.Server()->Port());
    std::printf("novel serve: play with --asset-host %s --asset-ca %s\n", origin.c_str(),
                local.Certificate().c_str());
    // Standard output is buffered in full when it is a pipe or a file. Without the flush, a
    // program waiting for the address would see nothing while this one sits in sigwait.
    std::fflush(stdout);
    int signal = 0;
    // The main thread sleeps here while the server's threads answer requests. Returning afterwards
    // destroys the host normally, which a default signal death would not do.
    sigwait(&stop, &signal);
    std::fprintf(stderr, "novel serve: stopped\n");
    return 0;
}

// Takes its own copy of the arguments, because Apply writes the local host's settings into a.game.
// Then it picks the first mode that fits: the window, the demo script, or a headless play-through.
int Play(Arguments a) {
    // Kept until the game ends; its threads serve the game's downloads.
    std::unique_ptr<app::LocalAssetHost> local;
    if (a.serve) {
        local = std::make_unique<app::LocalAssetHost>(
            app::LocalAssetHost::Options{.dataFolder = a.game.dataFolder,
                                         .saveFolder = a.game.saveFolder,
                                         .port = std::nullopt,
                                         .bytesPerSecond = 0,
                                         .log = {}});
        std::string error;
        if (local->Start(&error)) {
            local->Apply(a.game);
            std::fprintf(stderr, "novel play: serving %s at %s\n", local->Root().c_str(),
                         a.game.assetHost.c_str());
        } else {
            std::fprintf(stderr,
                         "novel play: cannot serve the asset files (%s); reading them as the "
                         "manifest says\n",
                         error.c_str());
            // Drops the host that did not start. a.game has not been touched, so the game reads
            // its files from where it would have without --serve.
            local.reset();
        }
    }
    // --frames and --quiet both ask for headless play, so either keeps the window closed even when
    // a display is there.
    if (!a.frames && !a.quiet && app::DesktopHost::DisplayAvailable())
        return app::DesktopHost::Run(a.game, a.window);
    // Reached with these options only when there is no display. A data folder without a demo
    // script falls through to the headless play below.
    if (!a.frames && !a.quiet) {
        fs::path demo = a.game.dataFolder / "scripts" / "demo.script";
        std::error_code ec;
        if (fs::is_regular_file(demo, ec)) {
            std::printf("(no display: the demo script %s runs headless)\n", demo.c_str());
            return RunScript(a, demo);  // saves in a fresh folder unless --save-dir
        }
    }
    app::HeadlessPlayOptions options;
    options.game = a.game;
    // Without --frames this is 0, which plays the story to its end.
    options.frames = a.frames.value_or(0);
    options.choice = a.choice;
    options.quiet = a.quiet;
    return app::RunHeadlessPlay(options);
}

int Lint(const Arguments& a) {
    // Comes before CheckFolder, so that the types are known by the time the data folder is
    // checked.
    app::GameSession::RegisterAllTypes();  // the game's own types too, once it has them
    const std::string folder = a.game.dataFolder.string();
    // Empty exactly when the user named the folder. Otherwise the line also says how it was
    // chosen, so that nobody checks the wrong one unawares.
    if (a.dataChosen.empty())
        std::printf("novel lint: checking %s\n", folder.c_str());
    else
        std::printf("novel lint: checking %s (%s; --data DIR checks another)\n", folder.c_str(),
                    a.dataChosen.c_str());
    // Notes are collected apart from the problems: they are printed first and do not affect the
    // exit status.
    std::vector<std::string> notes;
    // Texts are measured as a session draws them (its page splits and choice buttons).
    app::FontTextMeasure measure(app::SurfaceRenderer::DefaultFontPath());
    // Lengths depend on the drawing scale, so the measure is set to the session's drawn size
    // before any text is checked.
    measure.SetScale(app::FontTextMeasure::ScaleFor(app::GameSession::kDrawnSize.x,
                                                    app::GameSession::kDrawnSize.y));
    std::vector<std::string> problems =
        scenario::Lint::CheckFolder(a.game.dataFolder, {.notes = &notes, .measure = &measure});
    for (const std::string& note : notes) std::printf("note: %s\n", note.c_str());
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    std::printf("%s\n", scenario::Lint::Summary(problems).c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

// Settles the plain requests first, then the command's name, its options, any help, and last the
// data folder, so that each step can rely on the ones before it. Every failure of these checks
// ends with status 2.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("novel %s\n", NOVEL_VERSION);
        return 0;
    }
    // The argument count is tested first, so argv[1] is not compared when there is none. Asking
    // for help is a success on standard output; giving no command is an error on standard error.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        if (argc >= 2) std::printf("novel %s\n", NOVEL_VERSION);
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    // Checked before Parse, whose messages name the command and point to its own --help.
    if (command != "play" && command != "run" && command != "lint" && command != "serve" &&
        command != "commands") {
        std::fprintf(stderr, "novel: unknown command '%s'\n%s", command.c_str(), kUsage);
        return 2;
    }
    std::optional<Arguments> a = Parse(argc, argv);
    if (!a) return 2;
    if (a->help && command == "commands") {
        std::printf("%s\n%s", kCommandsHelp, kDataHelp);
        return 0;
    }
    // Comes before the data folder is checked, so help can be read without one. At this point the
    // command is play, run, serve or lint, and lint is the last case of the chain.
    if (a->help) {
        std::printf("%s\n%s%s",
                    command == "play"    ? kPlayHelp
                    : command == "run"   ? kRunHelp
                    : command == "serve" ? kServeHelp
                                         : kLintHelp,
                    kDataHelp, command == "lint" || command == "serve" ? "" : kHostHelp);
        return 0;
    }
    // From here on every command can count on a data folder that exists and has a manifest.
    if (!CheckDataFolder(*a)) return 2;
    if (command == "lint") return Lint(*a);
    if (command == "commands") {
        // Registered before the folder's start scene is read for the game's own commands.
        app::GameSession::RegisterAllTypes();
        const auto stock = scenario::StockCommands::Registrations();
        const auto game = scenario::CommandReference::GameRegistrations(a->game.dataFolder);
        const std::string text = a->markdown ? scenario::CommandReference::Markdown(stock, game)
                                             : scenario::CommandReference::Summary(stock, game);
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (command == "play") return Play(*a);
    if (command == "serve") return Serve(*a);
    // Only run is left here. It needs exactly one of a random walk and a script, and the checks
    // below refuse both and neither.
    if (a->randomWalk) {
        if (!a->script.empty()) {
            std::fprintf(stderr, "novel run: --script and --random-walk do not go together\n");
            return 2;
        }
        return RunRandomWalk(*a);
    }
    if (a->script.empty()) {
        std::fprintf(stderr, "novel run: --script FILE or --random-walk N is needed\n");
        return 2;
    }
    return RunScript(*a, a->script);
}
