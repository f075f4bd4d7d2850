#pragma once
// Reports the engine's one-button system dialogs in the transcript: "dialog: MESSAGE
// [BUTTON]" when one shows, "dialog closed: MESSAGE" when it goes. Looks at the children of
// the ScenarioUi's dialog parents only, so a frame's poll stays cheap.
// Not supported: dialogs opened under other parents (their classes add watchers of their own).
#include <vector>

#include "app/headless/TranscriptWatcher.h"
#include "platform/engine/Handle.h"
#include "platform/scenario/screens/SystemDialog.h"

namespace app {

class SystemDialogWatcher final : public TranscriptWatcher {
public:
    void Poll(engine::World& world, Transcript& out) override;

private:
    struct Seen {
        engine::Handle<scenario::SystemDialog> dialog;
        std::string message;
    };
    std::vector<Seen> seen_;
};

}  // namespace app
