#pragma once
// What the daily-reset, end-of-part and character-event dialogs share: a Dialog that plays
// its "FadeOut" animation when a button is pressed and is removed 1.01 seconds later, long
// enough for the fade to finish.
//
//   class ResetDialog : public FadingDialog { ... ShowFading<ResetDialog>(Cache(), parent, s) };
//
// A setting text that is null or empty keeps the template's own text; only an empty button
// title changes the layout (that button is hidden). A press locks both buttons, so a second
// press during the fade is never heard.
// Not supported: a fade without an Animator (the dialog then just goes after 1.01 seconds).
#include <string>

#include "game/dialogs/Dialog.h"
#include "platform/engine/Animator.h"
#include "platform/engine/ComponentRegistry.h"

namespace Scripts::UI {

class FadingDialog : public Dialog {
public:
    static constexpr const char* FadeOutTrigger = "FadeOut";
    static constexpr double FadeOutSeconds = 1.01;

    engine::Handle<engine::Animator> _animator;

protected:
    template <typename T>
    static rx::Observable<T*> ShowFading(DialogTemplateCache& cache, engine::SceneObject& parent,
                                         const Setting& setting) {
        Presentation how;
        how.labels = Labels::NonEmpty;
        how.lockBothOnPress = true;
        how.destroyDelay = FadeOutSeconds;
        return ShowWith<T>(cache, parent, setting, how);
    }

    // `name` with Dialog's fields and _animator.
    template <typename T>
    static void RegisterFading(engine::ComponentRegistry& registry, std::string name) {
        registry.Register<T>(std::move(name))
            .template Base<Dialog>()
            .Field("_animator", &FadingDialog::_animator);
    }

    void OnClosing() override;
};

}  // namespace Scripts::UI
