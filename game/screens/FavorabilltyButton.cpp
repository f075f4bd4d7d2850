/*
 * Takes a button from its locked state to the pop-up it earns. A repeating Tick compares the
 * player's name with the default one and switches the button and its Animator together. A press
 * then starts a chain of asynchronous steps: Press shows the confirm dialog, its Yes calls
 * PlayVideo, a successful video calls OpenPanel, and that loads the template, instantiates it and
 * calls Show on the copy.
 */
#include "game/screens/FavorabilltyButton.h"

#include <string>
#include <utility>

#include "game/core/RewardVideoFlow.h"
#include "game/dialogs/Dialog.h"
#include "game/screens/FavorabilityPanel.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace Scripts::UI {

namespace {
constexpr std::string_view kPlayerName = "player_name";
constexpr std::string_view kIsOn = "IsOn";
constexpr std::string_view kSwitch = "Switch";
}  // namespace

void FavorabilltyButton::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<FavorabilltyButton>("FavorabilltyButton")
        .Field("_engine", &FavorabilltyButton::_engine)
        .Field("_button", &FavorabilltyButton::_button);
}

scenario::ScenarioEngine* FavorabilltyButton::Engine() {
    if (!_engine) _engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return _engine.Get();
}

void FavorabilltyButton::Start() {
    // Taken from this object itself; _animator is not a registered field, so a scene cannot set
    // it.
    _animator = engine::Handle<engine::Animator>(Owner().GetComponent<engine::Animator>());
    if (engine::Button* button = _button.Get()) {
        // Off until a Tick finds a name other than the default.
        button->SetInteractable(false);
        button->OnClick().Subscribe([this](rx::Unit) { Press(); }).AddTo(*this);
    }
    rx::Interval(TickSeconds).Subscribe([this](int64_t) { Tick(); }).AddTo(*this);
}

void FavorabilltyButton::Tick() {
    if (!Owner().ActiveInHierarchy()) return;
    scenario::ScenarioEngine* e = Engine();
    // The name is not judged before boot loading ends; a later tick tries again.
    if (!e || e->IsBootLoading()) return;
    engine::Animator* animator = _animator.Get();
    // The Animator's IsOn is the only record of the current state, so without a controller there
    // is nothing to compare.
    if (!animator || !animator->HasController()) return;
    const bool isDefault = e->Params().GetString(kPlayerName).value_or("") == Player;
    const bool isOn = animator->GetBool(kIsOn);
    // Already in step when exactly one of the two is true. Default name, IsOn false: true == true,
    // so return. After a rename false == true fails, the button goes on, IsOn becomes true and
    // Switch fires; on the next tick false == false returns.
    if (isDefault == !isOn) return;
    if (engine::Button* button = _button.Get()) button->SetInteractable(!isDefault);
    animator->SetBool(kIsOn, !isDefault);
    animator->SetTrigger(kSwitch);
}

void FavorabilltyButton::Press() {
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    if (!ui) return;
    Dialog::ShowAsObservable(ui->Transform(), Dialog::Setting::Type::FavorabililtyConfirm)
        .Subscribe([this](Dialog* dialog) {
            // The answer lives with the dialog, which may outlast the button.
            dialog->OnClickYesAsObservable()
                .Subscribe([self = engine::Handle<FavorabilltyButton>(*this)](rx::Unit) {
                    // The handle is empty once the button is gone; Yes then starts no video.
                    if (FavorabilltyButton* button = self.Get()) button->PlayVideo();
                })
                .AddTo(*dialog);
        })
        .AddTo(*this);
}

void FavorabilltyButton::PlayVideo() {
    // A failed video ends at its error dialog: nothing follows its No. The dialog is a
    // full-screen template, so it goes under the UI root: under this small button it would be
    // drawn off to one side and partly under the banner.
    RewardVideoFlow::Request request;
    request.tag = std::string(VideoTag);
    if (auto* root = scenario::ScenarioUi::Find(GetWorld()))
        request.dialogParent = engine::Handle(&root->Transform());
    // Plain this is enough here because the request is tied to the button below, unlike the
    // dialog's Yes.
    request.onSuccess = [this] { OpenPanel(); };
    RewardVideoFlow::Show(std::move(request)).AddTo(*this);
}

void FavorabilltyButton::OpenPanel() {
    engine::Resources* resources = engine::Resources::Current();
    if (!resources) return;
    resources->LoadAsync(PanelPath)
        .Subscribe([self = engine::Handle<FavorabilltyButton>(this)](
                       const engine::Resources::TemplatePtr& made) {
            FavorabilltyButton* button = self.Get();
            // The template is checked before a copy is made, which is why GetComponent below is
            // used without a null check.
            if (!button || !made || !made->RootHas<FavorabilityPanel>()) return;
            scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(button->GetWorld());
            if (!ui) return;
            engine::SceneObject& copy = made->Instantiate(button->GetWorld(), &ui->UiParent());
            copy.SetLocalScale({1, 1});
            copy.GetComponent<FavorabilityPanel>()->Show();
        })
        .AddTo(*this);
}

}  // namespace Scripts::UI
