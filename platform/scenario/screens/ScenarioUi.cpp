#include "platform/scenario/screens/ScenarioUi.h"

#include <algorithm>

#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"

namespace scenario {

ScenarioUi* ScenarioUi::Find(const engine::World& world) {
    return world.FindObjectOfType<ScenarioUi>(true);
}

engine::SceneObject& ScenarioUi::UiParent() const {
    if (auto* parent = _uiParent.Get(); parent && !parent->IsDestroying()) return *parent;
    return Owner();
}

void ScenarioUi::Awake() {
    header_.SetValue(_headerVisible);
    ShowBusy();
}

void ScenarioUi::StartBusy(const engine::Object& owner) {
    PruneBusy();
    auto it = std::find_if(busy_.begin(), busy_.end(),
                           [&](const BusyHold& h) { return h.id == owner.InstanceId(); });
    if (it != busy_.end())
        ++it->count;
    else if (!owner.IsDestroying())
        busy_.push_back({engine::Handle<const engine::Object>(owner), owner.InstanceId(), 1});
    ShowBusy();
}

void ScenarioUi::StopBusy(const engine::Object& owner) {
    auto it = std::find_if(busy_.begin(), busy_.end(),
                           [&](const BusyHold& h) { return h.id == owner.InstanceId(); });
    if (it != busy_.end() && --it->count <= 0) busy_.erase(it);
    PruneBusy();
    ShowBusy();
}

bool ScenarioUi::IsBusy() const {
    return BusyOwnerCount() > 0;
}

size_t ScenarioUi::BusyOwnerCount() const {
    return static_cast<size_t>(std::count_if(busy_.begin(), busy_.end(), [](const BusyHold& h) {
        const engine::Object* o = h.owner.Get();
        return o && !o->IsDestroying();
    }));
}

void ScenarioUi::PruneBusy() {
    std::erase_if(busy_, [](const BusyHold& h) {
        const engine::Object* o = h.owner.Get();
        return !o || o->IsDestroying();
    });
}

void ScenarioUi::ShowBusy() {
    if (auto* indicator = _busyIndicator.Get()) {
        const bool busy = IsBusy();
        if (indicator->ActiveSelf() != busy) indicator->SetActive(busy);
    }
}

void ScenarioUi::LateUpdate() {
    // Owners destroyed since the last frame let go here.
    PruneBusy();
    ShowBusy();
}

engine::Handle<SystemDialog> ScenarioUi::OpenDialog1Button(std::string_view text,
                                                           std::string_view buttonText,
                                                           std::function<void()> onClose) {
    engine::SceneObject& parent = UiParent();
    SystemDialog* dialog = nullptr;
    if (!_dialogTemplate.empty()) {
        engine::Resources* resources = engine::Resources::Current();
        auto loaded = resources ? resources->Load(_dialogTemplate) : nullptr;
        if (loaded && loaded->RootHas<SystemDialog>())
            dialog = loaded->Instantiate(GetWorld(), &parent).GetComponent<SystemDialog>();
        else
            engine::Log::Error("ScenarioUi: dialog template '" + _dialogTemplate +
                               "' has no SystemDialog at its root; showing the plain dialog");
    }
    if (!dialog) dialog = &BuildPlainDialog(parent);
    engine::ModalPanel::On(dialog->Owner());
    dialog->Owner().SetAsLastSibling();
    dialog->Setup(text, buttonText, std::move(onClose));
    return engine::Handle<SystemDialog>(dialog);
}

SystemDialog& ScenarioUi::BuildPlainDialog(engine::SceneObject& parent) {
    engine::SceneObject& root = parent.CreateChild("SystemDialog1Button");
    root.SetSize({750, 1334});
    auto& shade = root.CreateChild("Shade");
    shade.SetSize({750, 1334});
    shade.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.5f});
    auto& box = root.CreateChild("Box");
    box.SetSize({600, 360});
    box.AddComponent<engine::Image>();
    auto& message = box.CreateChild("Message");
    message.SetLocalPosition({0, 50});
    message.SetSize({540, 200});
    auto& messageLabel = message.AddComponent<engine::TextLabel>();
    messageLabel.SetAlignment(engine::TextAlignment::MiddleCenter);
    messageLabel.SetColor({0.2f, 0.2f, 0.2f, 1});
    auto& buttonObject = box.CreateChild("Button");
    buttonObject.SetLocalPosition({0, -120});
    buttonObject.SetSize({280, 80});
    buttonObject.AddComponent<engine::Image>().SetColor({0.93f, 0.45f, 0.6f, 1});
    auto& button = buttonObject.AddComponent<engine::Button>();
    auto& buttonText = buttonObject.CreateChild("Text");
    buttonText.SetSize({280, 80});
    auto& buttonLabel = buttonText.AddComponent<engine::TextLabel>();
    buttonLabel.SetAlignment(engine::TextAlignment::MiddleCenter);

    auto& dialog = root.AddComponent<SystemDialog>();
    dialog._textMessage = &messageLabel;
    dialog._textButton = &buttonLabel;
    dialog._button = &button;
    return dialog;
}

}  // namespace scenario
