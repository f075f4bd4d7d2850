#pragma once
// The author's loop inside a running game: the data folder's errors in an overlay on the
// screen (ReloadOverlay), and with watching on, the folder read again whenever it changes on
// disk (SheetWatcher, polled every kPollSeconds of the frame clock) and the story reloaded in
// place (ScenarioReloader). GameSession makes one when its options ask for it.
//
//   app::LiveReload live(session, {.watch = true}, manifestProblems);
//   live.PollNow();                       // a test that edited a file between frames
//
// The overlay shows the first boot's errors (with the manifest's problems the session met),
// then those of the last reload that found any; a clean reload clears it. A reload with
// errors keeps the script that runs. Not supported: errors logged while the story plays (a
// write to an undeclared parameter) — those stay in the log.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/watch/SheetWatcher.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Subscription.h"

namespace app {

class GameSession;
class ReloadOverlay;

class LiveReload {
public:
    static constexpr double kPollSeconds = 0.25;

    struct Options {
        bool watch = false;  // read the folder again on changes
    };
    LiveReload(GameSession& session, Options options, std::vector<std::string> startProblems);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // One poll of the watcher now (it still waits for the files to settle).
    void PollNow();
    // Reads the folder again at once, as a settled change does.
    void ReloadNow(const std::vector<std::filesystem::path>& changed = {});
    // The errors on show; empty when the overlay is hidden.
    std::vector<std::string> Errors() const;
    ReloadOverlay* Overlay() const;
    int Reloads() const { return reloads_; }

private:
    void OnFirstBoot();

    GameSession& session_;
    Options options_;
    std::vector<std::string> startProblems_;
    std::optional<SheetWatcher> watcher_;
    engine::Handle<ReloadOverlay> overlay_;
    rx::Subscription boot_;
    rx::Subscription poll_;
    bool booted_ = false;
    int reloads_ = 0;
};

}  // namespace app
