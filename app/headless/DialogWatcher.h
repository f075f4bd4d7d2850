#pragma once
// Reports the game's dialogs (Dialog and the classes derived from it, and the review
// request) in the transcript, wherever they were opened:
//
//   dialog Dialog(StaminaMax): スタミナＭＡＸ / スタミナは現在ＭＡＸです [Close 閉じる]
//   dialog closed: Dialog(StaminaMax): スタミナＭＡＸ
//
// A line names the class, then in brackets the built-in type when the shown setting equals
// that type's, then the dialog's texts outside its buttons in drawing order (line breaks as
// \n, the bare "!" header left out, input fields left out), then each visible button as
// [TITLE SUB-TITLE], marked "(off)" while it cannot be pressed. Texts count when their
// label is active and enabled, whatever the dialog's fade. OpenDialogs serves
// the `expect-dialog` steps with the same words (they read them as they are now).
// Not supported: texts that change while the dialog stays open (it is reported once).
#include <string>
#include <vector>

#include "app/headless/TranscriptWatcher.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace app {

class DialogWatcher final : public TranscriptWatcher {
public:
    // Adds the watcher to every transcript made afterwards (once per process).
    static void Install();

    struct Open {
        engine::Handle<engine::SceneObject> object;
        std::string name;         // "Dialog(CoinEmpty)"
        std::string description;  // the line after "dialog "
        std::string firstText;
    };
    // The dialogs shown now, in drawing order.
    static std::vector<Open> OpenDialogs(engine::World& world);

    void Poll(engine::World& world, Transcript& out) override;

private:
    std::vector<Open> seen_;
};

}  // namespace app
