/*
 * Serves the screens with two shared things: a busy indicator and pop-up dialogs. Busy work is
 * counted per owner in busy_, and the indicator shows while a living owner still has a hold;
 * LateUpdate drops the holds of owners that are gone. A dialog comes from its template, or is
 * built in code when the template gives none, and both kinds then take the same steps: made modal,
 * moved to the front, and filled with texts and callbacks.
 */
#include "platform/scenario/screens/ScenarioUi.h"

#include <algorithm>
#include <type_traits>
#include <utility>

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

// Falls back to this object when the parent is unset or on its way out, so a dialog is not lost
// along with it.
engine::SceneObject& ScenarioUi::UiParent() const {
    if (auto* parent = _uiParent.Get(); parent && !parent->IsDestroying()) return *parent;
    return Owner();
}

void ScenarioUi::Awake() {
    // Screens a scene adds under the root come after the template's own children: the pop-up
    // parent and the busy indicator go back over them.
    for (const auto& top : {_uiParent, _busyIndicator})
        if (engine::SceneObject* o = top.Get(); o && o->Parent() == &Owner()) o->SetAsLastSibling();
    header_.SetValue(_headerVisible);
    // Brings the indicator in line with busy_ from the start, whatever state the template left it
    // in.
    ShowBusy();
}

// Holds nest per owner. If A starts twice and B once, A has a count of 2; one StopBusy from A
// leaves 1, the second removes A, and the indicator stays until B stops too. An owner already
// being destroyed gets no new hold.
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
    // A stop without a matching start is ignored; the count is lowered only when an entry was
    // found, and the entry goes when it reaches zero.
    if (it != busy_.end() && --it->count <= 0) busy_.erase(it);
    PruneBusy();
    ShowBusy();
}

bool ScenarioUi::IsBusy() const {
    return BusyOwnerCount() > 0;
}

// Counts living owners itself instead of relying on PruneBusy, so the answer is right even between
// an owner's destruction and the next LateUpdate.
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
        // Called every frame, so the object is switched only when its state really changes.
        if (indicator->ActiveSelf() != busy) indicator->SetActive(busy);
    }
}

void ScenarioUi::LateUpdate() {
    // Owners destroyed since the last frame let go here.
    PruneBusy();
    ShowBusy();
}

template <class T>
T* ScenarioUi::LoadDialog(const std::string& path, engine::SceneObject& parent) {
    // An empty path means that no template was chosen, and the plain dialog follows without a log
    // entry. A path that cannot be used is logged.
    if (path.empty()) return nullptr;
    engine::Resources* resources = engine::Resources::Current();
    auto loaded = resources ? resources->Load(path) : nullptr;
    // The root is checked before anything is instantiated, so an unsuitable template leaves no
    // stray objects under the parent.
    if (loaded && loaded->RootHas<T>())
        return loaded->Instantiate(GetWorld(), &parent).template GetComponent<T>();
    engine::Log::Error("ScenarioUi: dialog template '" + path + "' has no " +
                       (std::is_same_v<T, SystemDialog> ? "SystemDialog" : "SystemDialog2Button") +
                       " at its root; showing the plain dialog");
    return nullptr;
}

engine::Handle<SystemDialog> ScenarioUi::OpenDialog1Button(std::string_view text,
                                                           std::string_view buttonText,
                                                           std::function<void()> onClose) {
    engine::SceneObject& parent = UiParent();
    SystemDialog* dialog = LoadDialog<SystemDialog>(_dialogTemplate, parent);
    // From here on a loaded dialog and a plain one are treated alike, so a step added for one kind
    // belongs below this line.
    if (!dialog) dialog = &BuildPlainDialog(parent);
    engine::ModalPanel::On(dialog->Owner());
    dialog->Owner().SetAsLastSibling();
    dialog->Setup(text, buttonText, std::move(onClose));
    return engine::Handle<SystemDialog>(dialog);
}

engine::Handle<SystemDialog2Button> ScenarioUi::OpenDialog2Button(std::string_view text,
                                                                  std::string_view yesText,
                                                                  std::string_view noText,
                                                                  std::function<void()> onYes,
                                                                  std::function<void()> onNo) {
    engine::SceneObject& parent = UiParent();
    SystemDialog2Button* dialog = LoadDialog<SystemDialog2Button>(_dialog2Template, parent);
    if (!dialog) dialog = &BuildPlainDialog2(parent);
    engine::ModalPanel::On(dialog->Owner());
    dialog->Owner().SetAsLastSibling();
    // The callbacks are moved into the dialog and are empty here afterwards. The caller gets a
    // handle, as the dialog may be gone before the caller looks again.
    dialog->Setup2(text, yesText, noText, std::move(onYes), std::move(onNo));
    return engine::Handle<SystemDialog2Button>(dialog);
}

namespace {

// References into objects that the scene owns; meant only for passing the parts to the builder
// that called.
struct PlainFrame {
    engine::SceneObject& root;
    engine::SceneObject& box;
    engine::TextLabel& message;
};

// The shade, the box and the message of a dialog built in code.
PlainFrame BuildPlainFrame(engine::SceneObject& parent, const char* name) {
    engine::SceneObject& root = parent.CreateChild(name);
    root.SetSize({750, 1334});
    // Created before the box, so that the box, a later sibling, lies over it.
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
    return {root, box, messageLabel};
}

// Places the button in the lower part of the box. With the box 360 high, a button 80 high at -120
// spans -160 to -80, which stays clear of the message ending at -50. The label has no text yet;
// Setup or Setup2 supplies it.
std::pair<engine::Button*, engine::TextLabel*> BuildPlainButton(engine::SceneObject& box,
                                                                const char* name, float x,
                                                                engine::Vec2 size,
                                                                engine::Color color) {
    auto& object = box.CreateChild(name);
    object.SetLocalPosition({x, -120});
    object.SetSize(size);
    object.AddComponent<engine::Image>().SetColor(color);
    auto& button = object.AddComponent<engine::Button>();
    auto& text = object.CreateChild("Text");
    text.SetSize(size);
    auto& label = text.AddComponent<engine::TextLabel>();
    label.SetAlignment(engine::TextAlignment::MiddleCenter);
    return {&button, &label};
}

}  // namespace

SystemDialog2Button& ScenarioUi::BuildPlainDialog2(engine::SceneObject& parent) {
    PlainFrame frame = BuildPlainFrame(parent, "SystemDialog2Button");
    // With a width of 240 at -135 and 135, the buttons span -255 to -15 and 15 to 255: a gap of 30
    // between them and 45 to each edge of the 600 wide box.
    auto [no, noLabel] =
        BuildPlainButton(frame.box, "BtnNo", -135, {240, 80}, {0.9f, 0.9f, 0.92f, 1});
    auto [yes, yesLabel] =
        BuildPlainButton(frame.box, "BtnYes", 135, {240, 80}, {0.98f, 0.8f, 0.86f, 1});
    // Dark text on the light buttons: readable at any font size.
    noLabel->SetColor({0.2f, 0.2f, 0.2f, 1});
    yesLabel->SetColor({0.2f, 0.2f, 0.2f, 1});

    auto& dialog = frame.root.AddComponent<SystemDialog2Button>();
    dialog._textMessage = &frame.message;
    // Each label has to go with the button it was built on: yes in the plain fields, no in those
    // ending in No. Mixed up, a button would carry the other answer's words.
    dialog._textButton = yesLabel;
    dialog._button = yes;
    dialog._textButtonNo = noLabel;
    dialog._buttonNo = no;
    return dialog;
}

SystemDialog& ScenarioUi::BuildPlainDialog(engine::SceneObject& parent) {
    PlainFrame frame = BuildPlainFrame(parent, "SystemDialog1Button");
    auto [button, buttonLabel] =
        BuildPlainButton(frame.box, "Button", 0, {280, 80}, {0.72f, 0.27f, 0.42f, 1});
    auto& dialog = frame.root.AddComponent<SystemDialog>();
    dialog._textMessage = &frame.message;
    dialog._textButton = buttonLabel;
    dialog._button = button;
    return dialog;
}

}  // namespace scenario
