/*
 * Keeps the dialogs already reported in seen_ and compares them with the UI on each Poll. Vanished
 * ones are written and dropped before new ones are looked for, so a dialog replaced between two
 * polls is reported as closed before its successor appears.
 */
#include "app/headless/SystemDialogWatcher.h"

#include <algorithm>

#include "app/headless/Transcript.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace app {

void SystemDialogWatcher::Poll(engine::World& world, Transcript& out) {
    for (auto it = seen_.begin(); it != seen_.end();) {
        scenario::SystemDialog* dialog = it->dialog.Get();
        // The handle may be empty by now, which is why the closing line uses the message stored in
        // Seen.
        if (!dialog || dialog->IsClosed() || !dialog->Owner().ActiveInHierarchy()) {
            out.Write("dialog closed: " + it->message);
            it = seen_.erase(it);
        } else {
            ++it;
        }
    }
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(world);
    if (!ui) return;
    auto look = [&](const engine::SceneObject& parent) {
        for (const auto& child : parent.Children()) {
            if (!child->ActiveInHierarchy()) continue;
            auto* dialog = child->GetComponent<scenario::SystemDialog>();
            if (!dialog || dialog->IsClosed()) continue;
            // Gives one line per showing. A dialog that was hidden has left seen_, so it is
            // reported again when it comes back.
            bool known = std::any_of(seen_.begin(), seen_.end(),
                                     [&](const Seen& s) { return s.dialog.Get() == dialog; });
            if (known) continue;
            std::string button;
            if (engine::TextLabel* label = dialog->_textButton.Get()) button = label->Text();
            out.Write("dialog: " + dialog->Message() + " [" + button + "]");
            seen_.push_back({engine::Handle<scenario::SystemDialog>(dialog), dialog->Message()});
        }
    };
    look(ui->UiParent());
    // When both parents are the same object, a second walk would find only dialogs already in
    // seen_.
    if (&ui->UiParent() != &ui->Transform()) look(ui->Transform());
}

}  // namespace app
