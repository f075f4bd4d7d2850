#pragma once
// The game's answer to an asset file that did not load (a chapter, a picture of the heroine,
// a costume or a still): the player is asked to go online and retry, for as long as it takes.
// Installed as the scenario engine's load-error handler when the component is created.
//
//   scene: { "name": "SampleLoadError", "components": [{ "type": "SampleLoadError" }] }
//
// One dialog for any number of failed files: while it is open, further failures wait, and
// one press of its button reloads the file it was opened for at once and the waiting ones in
// the frame after the press, even when the first fails again meanwhile and opens the next
// dialog (a file that keeps failing must not hold the others back for ever). The code that asked
// for a file gets its completion only once the file has loaded. Without a ScenarioUi nobody can be
// asked, so the file is reloaded by itself; not at once and in every frame, which would hammer a
// host that is down, but after a wait that starts at one second and doubles with each failure in a
// row of that file, up to a minute. Not supported: giving up on a file.
#include <deque>
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace engine {
class ComponentRegistry;
}

namespace scenario {
class AssetFile;
class ScenarioEngine;
}  // namespace scenario

class SampleLoadError : public engine::Component {
public:
    static constexpr const char* Message = "インターネットに接続した状況でプレイしてください";
    static constexpr const char* RetryTextId = "Retry";
    static constexpr double FirstUnattendedDelay = 1.0;
    static constexpr double MaxUnattendedDelay = 60.0;

    // The wait before an unattended reload after the `failuresInARow`-th failure of a file.
    static double UnattendedDelay(int failuresInARow);

    // "SampleLoadError" with `engine` (found in the loaded scenes when unset).
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<scenario::ScenarioEngine> engine;
    bool isWaitingRetry = false;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Install();
    void CustomCallbackFileLoadError(scenario::AssetFile& file, std::function<void()> retry);
    void OnRetry(const std::function<void()>& retry);
    // The waiting files, in the frame after the press.
    engine::Routine ReleaseWaiting();

    bool installed_ = false;
    // Files that failed while the dialog was open. A press hands them on to releasing_, so a
    // file that fails again at once (and opens the next dialog) cannot hold them back.
    std::deque<std::function<void()>> waiting_;
    std::deque<std::function<void()>> releasing_;
    bool releasingRuns_ = false;
};
