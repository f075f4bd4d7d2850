/*
 * Reports in the transcript when dialogs open and close, and describes the open ones on request.
 * Poll compares the dialog objects in the world with those it has already reported, in seen_, and
 * writes a line for each difference. OpenDialogs builds the descriptions by walking each dialog's
 * object tree for its texts and buttons. Poll uses it for new dialogs, and other code can call it
 * without a watcher because it keeps no state.
 */
#include "app/headless/DialogWatcher.h"

#include <algorithm>
#include <memory>

#include "app/headless/Transcript.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/ReviewDialog.h"
#include "platform/engine/InputField.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"

namespace app {

namespace {

// Keeps what follows the last "::", so "A::B::C" gives "C"; a name without a namespace is returned
// whole.
std::string ClassName(const engine::Component& component) {
    std::string name = component.TypeName();
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Finds the type by comparing the shown setting with each built-in one, and the first equal one
// wins. A setting that matches none gives an empty string, and Describe then leaves out the
// parentheses.
std::string TypeOf(const DialogSetting& shown) {
    for (int32_t t = 0; t < DialogSetting::TypeCount; ++t) {
        auto type = static_cast<DialogSetting::Type>(t);
        if (shown == DialogSetting(type)) return std::string(DialogSetting::NameOf(type));
    }
    return {};
}

// Collects visible texts depth first, a parent's before its children's, so their order follows the
// object tree and not the screen position.
void CollectTexts(const engine::SceneObject& object, std::vector<std::string>& texts) {
    if (!object.ActiveInHierarchy()) return;
    // Button captions are left to ButtonText, which puts them in brackets; collecting them here
    // would list them twice. Input fields are skipped with everything below them.
    if (object.GetComponent<DialogButton>() || object.GetComponent<engine::InputField>()) return;
    for (const auto& component : object.Components()) {
        auto* label = dynamic_cast<const engine::TextLabel*>(component.get());
        if (!label || !label->Enabled() || label->Text().empty() || label->Text() == "!") continue;
        texts.push_back(Transcript::OneLine(label->Text()));
    }
    for (const auto& child : object.Children()) CollectTexts(*child, texts);
}

void CollectButtons(const engine::SceneObject& object, std::vector<const DialogButton*>& out) {
    if (!object.ActiveInHierarchy()) return;
    if (auto* button = object.GetComponent<DialogButton>()) {
        out.push_back(button);
        // The search ends at a button, so one nested inside another is not listed.
        return;
    }
    for (const auto& child : object.Children()) CollectButtons(*child, out);
}

// Gives the title, then the subtitle if it is visible and not empty, then a mark when the button
// cannot be pressed: "Ok" with "はい" becomes "[Ok はい]", or "[Ok はい (off)]" when disabled.
std::string ButtonText(const DialogButton& button) {
    std::string text;
    if (const engine::TextLabel* title = button._txtTitle.Get())
        text = Transcript::OneLine(title->Text());
    if (const engine::TextLabel* sub = button._txtSubTitle.Get();
        sub && sub->Owner().ActiveInHierarchy() && !sub->Text().empty())
        text += (text.empty() ? "" : " ") + Transcript::OneLine(sub->Text());
    const engine::Button* widget = button.Button();
    if (!widget || !widget->IsInteractable()) text += " (off)";
    return "[" + text + "]";
}

// Builds a line such as "Dialog(CoinEmpty): Title / Message [Yes] [No]".
DialogWatcher::Open Describe(const engine::Component& dialog, std::string type,
                             std::vector<const DialogButton*> buttons) {
    DialogWatcher::Open open;
    engine::SceneObject& object = dialog.Owner();
    open.object = engine::Handle<engine::SceneObject>(&object);
    open.name = ClassName(dialog) + (type.empty() ? "" : "(" + type + ")");
    std::vector<std::string> texts;
    CollectTexts(object, texts);
    // Kept apart from the description because the closing line needs it when the object may
    // already be gone.
    if (!texts.empty()) open.firstText = texts.front();
    std::string line = open.name + ":";
    for (size_t i = 0; i < texts.size(); ++i) line += (i ? " / " : " ") + texts[i];
    // Buttons taken from a Dialog's own fields arrive unfiltered, so hidden ones are dropped here.
    for (const DialogButton* button : buttons)
        if (button->Owner().ActiveInHierarchy()) line += " " + ButtonText(*button);
    open.description = std::move(line);
    return open;
}

}  // namespace

void DialogWatcher::Install() {
    // The static's initialiser runs once per process, so repeated calls do not add a second
    // watcher and double the lines.
    static const bool installed = [] {
        Transcript::AddWatcher([] { return std::make_unique<DialogWatcher>(); });
        return true;
    }();
    (void)installed;
}

std::vector<DialogWatcher::Open> DialogWatcher::OpenDialogs(engine::World& world) {
    std::vector<Open> open;
    for (Dialog* dialog : world.FindObjectsOfType<Dialog>()) {
        // An object being destroyed can still be found in the world, but it counts as closed; Poll
        // applies the same rule.
        if (dialog->Owner().IsDestroying()) continue;
        std::vector<const DialogButton*> buttons;
        // Yes comes before No whatever their order in the tree, and a dialog may lack either.
        for (const DialogButton* b : {dialog->_btnYes.Get(), dialog->_btnNo.Get()})
            if (b) buttons.push_back(b);
        open.push_back(Describe(*dialog, TypeOf(dialog->ShownSetting()), std::move(buttons)));
    }
    for (Scripts::UI::ReviewDialog* review : world.FindObjectsOfType<Scripts::UI::ReviewDialog>()) {
        if (review->Owner().IsDestroying()) continue;
        std::vector<const DialogButton*> buttons;
        // This class's buttons are found by searching its tree instead of reading two fields.
        CollectButtons(review->Owner(), buttons);
        open.push_back(Describe(*review, {}, std::move(buttons)));
    }
    return open;
}

void DialogWatcher::Poll(engine::World& world, Transcript& out) {
    // Cheap every frame: the dialogs' objects; texts are read only when one is new.
    std::vector<const engine::SceneObject*> now;
    for (Dialog* dialog : world.FindObjectsOfType<Dialog>()) now.push_back(&dialog->Owner());
    for (auto* review : world.FindObjectsOfType<Scripts::UI::ReviewDialog>())
        now.push_back(&review->Owner());
    std::erase_if(now, [](const engine::SceneObject* o) { return o->IsDestroying(); });
    auto shown = [&](const engine::SceneObject* object) {
        return std::find(now.begin(), now.end(), object) != now.end();
    };
    auto known = [&](const engine::SceneObject* object) {
        return std::any_of(seen_.begin(), seen_.end(),
                           [&](const Open& o) { return o.object.Get() == object; });
    };
    // Closings are written before openings, so a dialog that replaces another within one frame
    // reads as closed, then opened.
    for (auto it = seen_.begin(); it != seen_.end();) {
        engine::SceneObject* object = it->object.Get();
        // The handle may have lost its object, or the object may be on its way out and missing
        // from `now`; either way the dialog has closed.
        if (!object || !shown(object)) {
            out.Write("dialog closed: " + it->name +
                      (it->firstText.empty() ? "" : ": " + it->firstText));
            it = seen_.erase(it);
        } else {
            ++it;
        }
    }
    // Also returns when no dialog is open. A dialog already in seen_ is not described again, so a
    // text that changes while it is open brings no new line.
    if (std::all_of(now.begin(), now.end(), known)) return;
    for (Open& open : OpenDialogs(world)) {
        if (known(open.object.Get())) continue;
        out.Write("dialog " + open.description);
        seen_.push_back(std::move(open));
    }
}

}  // namespace app
