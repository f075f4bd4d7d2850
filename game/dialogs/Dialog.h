#pragma once
// The game's one generic modal box: a header, a title, a message and up to two buttons (Yes
// and No, each with a title and a sub-title). Opened by one static call from a cached
// template; it closes itself 0.01 seconds after either button is pressed.
//
//   Dialog::ShowAsObservable(ui.Transform(), Dialog::Setting::Type::CoinEmpty)
//       .Subscribe([this](Dialog* dialog) {
//           dialog->OnClickNoAsObservable()
//               .Subscribe([this](rx::Unit) { Back(); })
//               .AddTo(*this);
//       })
//       .AddTo(*this);
//
// The template "Prefabs/Dialog" is loaded asynchronously by the first show of a run (the
// stream delivers once it has loaded and been copied), then kept for the run: later shows
// deliver during Subscribe. A run is one engine::Resources: the cache keys on its Serial().
// The delivered pointer is valid during the handler; keep an engine::Handle beyond it. The
// first press makes both buttons non-interactable before a caller's handler sees it, so a
// caller hears at most one press; the dialog's own destruction is scheduled before that
// (its subscriptions come first), so it still exists while the handlers run.
// A missing template or one whose root has no Dialog: no dialog, one error line, the stream
// completes. A parent destroyed before the template arrives: no dialog either.
// Not supported: closing without a press (a dialog without buttons stays until its parent
// goes), more than two buttons.
#include <functional>
#include <utility>

#include "game/dialogs/DialogButton.h"
#include "game/dialogs/DialogSetting.h"
#include "game/dialogs/DialogTemplateCache.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Unit.h"

namespace engine {
class ComponentRegistry;
}

class Dialog : public engine::Component {
public:
    using Setting = DialogSetting;

    static constexpr const char* TemplatePath = "Prefabs/Dialog";
    static constexpr double DestroyDelaySeconds = 0.01;

    static rx::Observable<Dialog*> ShowAsObservable(engine::SceneObject& parent,
                                                    Setting::Type type);
    static rx::Observable<Dialog*> ShowAsObservable(engine::SceneObject& parent,
                                                    const Setting& setting);

    // One event per press; both buttons are made non-interactable before it is passed on.
    rx::Observable<rx::Unit> OnClickYesAsObservable() const;
    rx::Observable<rx::Unit> OnClickNoAsObservable() const;
    // Both buttons interactable again (as far as the dialog's own rules allow: the name
    // dialog's Yes stays off while a field is empty).
    virtual void ButtonReset();

    // The setting it was shown with (the transcript and tests read it).
    const Setting& ShownSetting() const { return shown_; }

    // "Dialog" with its five references.
    static void RegisterType(engine::ComponentRegistry& registry);

    engine::Handle<engine::TextLabel> _txtHeaderTitle;
    engine::Handle<engine::TextLabel> _txtTitle;
    engine::Handle<engine::TextLabel> _txtMessage;
    engine::Handle<DialogButton> _btnYes;
    engine::Handle<DialogButton> _btnNo;

protected:
    // How a show puts the setting's texts on the labels; the dialogs built on this one differ.
    enum class Labels {
        All,              // null shows as empty
        NonEmpty,         // an empty or null text keeps the template's
        NonEmptyMessage,  // header and title untouched; the message as NonEmpty
        None,             // every text comes from the template
    };
    struct Presentation {
        Labels labels = Labels::All;
        // The dialog's own press goes through OnClick*AsObservable (both buttons locked)
        // rather than the bare button press.
        bool lockBothOnPress = false;
        double destroyDelay = DestroyDelaySeconds;
    };

    // The one show of every Dialog class: copy from `cache`, put `setting` on it as `how`
    // says, then `prepare` (a class's extra steps), then deliver.
    template <typename T>
    static rx::Observable<T*> ShowWith(DialogTemplateCache& cache, engine::SceneObject& parent,
                                       Setting setting, Presentation how,
                                       std::function<void(T&)> prepare = nullptr) {
        return cache.template Show<T>(
            parent, [setting = std::move(setting), how, prepare = std::move(prepare)](T& dialog) {
                Dialog& base = dialog;
                base.shown_ = setting;
                base.Present(setting, how);
                if (prepare) prepare(dialog);
            });
    }

    // Runs once, on the first press the dialog itself hears, before the callers' handlers.
    virtual void OnClosing() {}
    bool Closing() const { return closing_; }

    Setting shown_;

private:
    void Present(const Setting& setting, const Presentation& how);
    void PresentButton(DialogButton* button, const Setting::Text& title,
                       const Setting::Text& subTitle, const Presentation& how, bool yes);
    rx::Observable<rx::Unit> LockingPresses(const engine::Handle<DialogButton>& pressed) const;
    void Close(double delaySeconds);

    bool closing_ = false;
};
