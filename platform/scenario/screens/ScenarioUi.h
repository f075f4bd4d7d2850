#pragma once
// The scenario engine's UI root: the usual parent of dialogs (its own object), the parent
// of pop-up panels, the busy indicator, the one-button system dialog, the engine's localized
// texts and the header switch.
//
//   auto* ui = scenario::ScenarioUi::Find(world);
//   ui->StartBusy(*this);                // shown while any owner holds it
//   ... ui->StopBusy(*this);
//   ui->OpenDialog1Button("通信に失敗しました", ui->Texts().Get("Retry"), [this] { Reload(); });
//   ui->SetHeaderVisible(false);         // the header listens to HeaderSwitch()
//
// The busy indicator counts per owner: each StartBusy needs its StopBusy. An owner that is
// destroyed (or marked for it) releases its hold, so a view closed in the middle of a load
// cannot leave the indicator on for good. The dialog comes from the template named by
// `_dialogTemplate` (a SystemDialog at its root) under the UI parent; without a template, or
// when it does not load, a plain dialog is built in code so the player can always answer.
// The UI parent and the busy indicator stay over the screens a scene adds under the root.
// Not supported: more than one busy indicator, dialog queues (dialogs simply stack).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/rx/Observable.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/scenario/screens/LocalizedTexts.h"
#include "platform/scenario/screens/SystemDialog.h"
#include "platform/scenario/screens/SystemDialog2Button.h"

namespace engine {
class World;
}

namespace scenario {

class ScenarioUi : public engine::Component {
public:
    // The first ScenarioUi of the loaded scenes (active or not), or null.
    static ScenarioUi* Find(const engine::World& world);

    // The usual parent of dialogs.
    engine::SceneObject& Transform() const { return Owner(); }
    // The parent of pop-up panels: `_uiParent`, or the root itself when unset.
    engine::SceneObject& UiParent() const;

    void StartBusy(const engine::Object& owner);
    // Ends one StartBusy of `owner`; an owner without a hold is ignored.
    void StopBusy(const engine::Object& owner);
    bool IsBusy() const;
    // The owners holding the indicator now.
    size_t BusyOwnerCount() const;

    // Opens the one-button dialog; `onClose` runs once, after the press.
    engine::Handle<SystemDialog> OpenDialog1Button(std::string_view text,
                                                   std::string_view buttonText,
                                                   std::function<void()> onClose);

    // Opens the two-button dialog (from `_dialog2Template`, else built in code); the pressed
    // button's callback runs once, after the press.
    engine::Handle<SystemDialog2Button> OpenDialog2Button(std::string_view text,
                                                          std::string_view yesText,
                                                          std::string_view noText,
                                                          std::function<void()> onYes,
                                                          std::function<void()> onNo);

    LocalizedTexts& Texts() { return texts_; }
    const LocalizedTexts& Texts() const { return texts_; }
    // Texts().Get(id).
    std::string LocalizeText(std::string_view id) const { return texts_.Get(id); }

    bool IsHeaderVisible() const { return header_.Value(); }
    void SetHeaderVisible(bool visible) { header_.SetValue(visible); }
    // The current value at once, then each change.
    rx::Observable<bool> HeaderSwitch() const { return header_.AsObservable(); }

    engine::Handle<engine::SceneObject> _uiParent;
    engine::Handle<engine::SceneObject> _busyIndicator;
    std::string _dialogTemplate;   // resource path; "" builds the plain dialog
    std::string _dialog2Template;  // the same for the two-button dialog
    bool _headerVisible = true;    // the header switch at start

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct BusyHold {
        engine::Handle<const engine::Object> owner;
        uint64_t id = 0;
        int count = 0;
    };
    void PruneBusy();
    void ShowBusy();
    SystemDialog& BuildPlainDialog(engine::SceneObject& parent);
    SystemDialog2Button& BuildPlainDialog2(engine::SceneObject& parent);
    template <class T>
    T* LoadDialog(const std::string& path, engine::SceneObject& parent);

    std::vector<BusyHold> busy_;
    LocalizedTexts texts_;
    rx::ReactiveProperty<bool> header_{true};
};

}  // namespace scenario
