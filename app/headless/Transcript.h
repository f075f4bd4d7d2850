#pragma once
// The record of a headless run, one line per thing a tester wants to see, each stamped with
// the virtual wall time: "[2026-12-23 09:00:05] screen opened: TitleScreen". It goes to
// standard output and, when given, to a file.
//
//   app::Transcript transcript([&] { return host.Wall().Now(); });
//   transcript.SetFile("run.txt");
//   transcript.Attach(session);          // jumps, texts, parameters, selections, log lines
//   host.Step(); transcript.Poll(world); // screens and dialogs, once a frame
//   transcript.Detach();                 // before the session goes (restart, end)
//
// Attached, it reports the engine's jumps, texts, parameter writes (ScenarioParams::OnWrite:
// it takes the store's one listener), selections shown and chosen, the end of the story, and
// every log line (Info as "log:", Error as "error:"). Polled, the screens of the
// ScreenManager that opened and closed, and what each watcher sees (the system dialogs, and
// the watchers registered with AddWatcher). The driver writes its own lines with Write.
// Not supported: several transcripts attached to one session (the parameter listener is one).
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/TranscriptWatcher.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace engine {
class World;
}

namespace app {

class GameSession;

class Transcript {
public:
    using WatcherFactory = std::function<std::unique_ptr<TranscriptWatcher>()>;
    // Process-wide: every transcript made from now on gets one watcher from this factory.
    static void AddWatcher(WatcherFactory factory);

    explicit Transcript(std::function<engine::DateTime()> now);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // False when the file cannot be written (the run then goes on with standard output).
    bool SetFile(const std::filesystem::path& file);
    void SetStdout(bool on) { stdout_ = on; }
    // Keeps every line in Lines() as well (tests).
    void SetKeepLines(bool on) { keep_ = on; }
    const std::vector<std::string>& Lines() const { return lines_; }

    // A text equal to the one before is held and counted: the next different text, or Flush,
    // writes "<text> (repeated N more times)" stamped with the last repeat's time. A round of
    // up to kMaxRound lines written twice in a row is held the same way: "(the 3 lines above
    // repeated N more times)". Every other line reaches the file and standard output as it is
    // written.
    void Write(std::string_view text);
    void Flush();
    // "[2026-12-23 09:00:05]"
    static std::string Stamp(engine::DateTime time);
    // `text` on one transcript line: a line break shows as "\n", a carriage return goes.
    static std::string OneLine(std::string_view text);

    void Attach(GameSession& session);
    void Detach();
    void Poll(engine::World& world);

private:
    static constexpr size_t kMaxRound = 8;

    void WriteLine(std::string_view text);
    void Emit(std::string line);
    void PollScreens(engine::World& world);
    void WatchParams();

    std::function<engine::DateTime()> now_;
    std::FILE* file_ = nullptr;
    bool stdout_ = true;
    bool keep_ = false;
    std::vector<std::string> lines_;
    std::deque<std::string> recent_;  // the texts written last, the latest at the back
    size_t period_ = 0;               // > 0: the last period_ texts are coming round again
    size_t matched_ = 0;              // of the round under way
    uint64_t rounds_ = 0;             // held
    engine::DateTime repeatStamp_;
    engine::LogCapture log_;
    GameSession* session_ = nullptr;
    rx::CompositeDisposable subscriptions_;
    engine::Handle<scenario::ScreenManager> screens_;
    struct ScreenState {
        engine::Handle<scenario::ScreenView> screen;
        bool open;
    };
    std::vector<ScreenState> screenStates_;
    std::vector<std::unique_ptr<TranscriptWatcher>> watchers_;
};

}  // namespace app
