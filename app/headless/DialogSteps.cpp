/*
 * Lets a driver script open a game dialog and check which dialogs are open. Registration pairs
 * each step's syntax with the function that runs it: CheckDialog vets the words of a dialog step,
 * and OpenDialog relies on that when it indexes them and looks up the type. OpenDialog picks the
 * dialog's stream and passes it to Await, which runs frames until the stream answers. The two
 * expect steps share ExpectDialog, which searches the descriptions DialogWatcher builds.
 */
#include "app/headless/DialogSteps.h"

#include <chrono>
#include <thread>

#include "app/GameSession.h"
#include "app/headless/DialogWatcher.h"
#include "app/headless/DriverScript.h"
#include "app/headless/DriverStepRegistry.h"
#include "app/headless/ServerSteps.h"
#include "app/headless/StartUpSteps.h"
#include "app/headless/Transcript.h"
#include "game/dialogs/CharaEventDialog.h"
#include "game/dialogs/Dialog.h"
#include "game/dialogs/EndPartDialog.h"
#include "game/dialogs/InputDialog.h"
#include "game/dialogs/LoginDialog.h"
#include "game/dialogs/ResetDialog.h"
#include "game/dialogs/ReviewDialog.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace app {

namespace {

using Type = DialogSetting::Type;
constexpr int64_t kMaxFrames = 600;  // 10 s at 60 frames per second

// Kinds with their own branch in OpenDialog. A name added here needs a branch there too, or it
// falls through to the TypeNamed lookup, whose result is dereferenced unchecked.
const char* const kSpecialised[] = {"input", "login", "reset", "end-part", "chara-event", "review"};

// Replaces each backslash followed by n with a line break and copies everything else, a trailing
// backslash included. There is no escape for the backslash itself: two backslashes and an n give
// one backslash and a line break.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Returns the complaint, or nullopt when the words are fine. It reads w[0] at once, which the
// step's minWords of 1 allows for.
std::optional<std::string> CheckDialog(const std::vector<std::string>& w) {
    const std::string& kind = w[0];
    if (kind == "text") {
        // The count includes the word "text" itself: 5 is four texts and 7 is six. 6 is refused,
        // so the two subtitles come together or not at all.
        if (w.size() != 5 && w.size() != 7) return "dialog text takes 4 or 6 texts";
        return std::nullopt;
    }
    // Comes before the loop over kSpecialised, which also lists login but would reject its second
    // word.
    if (kind == "login") {
        if (w.size() != 2 || (w[1] != "first" && w[1] != "normal"))
            return "dialog login takes first or normal";
        return std::nullopt;
    }
    for (const char* name : kSpecialised)
        if (kind == name) {
            if (w.size() != 1) return "dialog " + kind + " takes no more words";
            return std::nullopt;
        }
    // OpenDialog dereferences TypeNamed for these kinds, so an unknown name has to stop here.
    if (!DialogSetting::TypeNamed(kind)) return "'" + kind + "' is not a dialog type";
    if (w.size() != 1) return "dialog " + kind + " takes no more words";
    return std::nullopt;
}

Dialog::Setting LoginSetting(bool first) {
    Dialog::Setting setting;
    // The first login leaves Message at its default; the other login offers to triple the coins.
    if (!first) setting.Message = "『2500コイン』が溜まりました\n3倍にして受け取りますか？";
    setting.YesButtonTitle = "Ok";
    setting.YesButtonSubTitle = "はい";
    setting.NoButtonTitle = "Close";
    setting.NoButtonSubTitle = "いいえ";
    return setting;
}

// Subscribes `show`'s stream and runs frames until it delivered or completed. A stream that
// may rightly end without a dialog (the review request once reviewed) says so in a line.
template <typename T>
DriverStepResult Await(DriverStepContext& c, const rx::Observable<T*>& show,
                       const std::string& what, bool noneIsAnAnswer = false) {
    bool delivered = false;
    bool completed = false;
    // The callbacks write to this function's locals, so the subscription is disposed below before
    // any return.
    rx::Subscription subscription = show.Subscribe([&delivered](T* const&) { delivered = true; },
                                                   nullptr, [&completed] { completed = true; });
    // A stream that delivers while subscribing skips the loop. Otherwise the first three frames
    // run without a pause, and each later one that brings no answer is followed by a 1 ms sleep: a
    // wait that uses up all 600 frames sleeps 597 times.
    for (int64_t i = 0; i < kMaxFrames && !delivered && !completed; ++i) {
        c.frames(1);
        // The template is read on a loader thread in real time.
        if (!delivered && !completed && i > 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    subscription.Dispose();
    // Only a stream that completed counts as "none shown"; running out of frames is a failure even
    // for the review request.
    if (!delivered && completed && noneIsAnAnswer) {
        c.out.Write("dialog " + what + ": none shown");
        return {};
    }
    if (!delivered)
        return {false, "dialog " + what + ": no dialog came" +
                           (completed ? " (see the error lines)" : " within 10 s")};
    c.frames(1);  // the watcher reports it
    return {};
}

// Turns the checked words into one show call. The parent differs by kind: reset and chara-event
// open under the UI parent, the rest under the ScenarioUi root.
DriverStepResult OpenDialog(DriverStepContext& c, const DriverStep& step) {
    const std::vector<std::string>& w = step.words;
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(c.world);
    if (!ui) return {false, "dialog: the game has no ScenarioUi"};
    engine::SceneObject& root = ui->Transform();
    engine::SceneObject& popups = ui->UiParent();
    const std::string& kind = w[0];
    using namespace Scripts::UI;
    if (kind == "text") {
        Dialog::Setting setting;
        setting.Title = Unescape(w[1]);
        setting.Message = Unescape(w[2]);
        setting.YesButtonTitle = Unescape(w[3]);
        setting.NoButtonTitle = Unescape(w[4]);
        // Without the two extra words the subtitles keep the setting's defaults.
        if (w.size() == 7) {
            setting.YesButtonSubTitle = Unescape(w[5]);
            setting.NoButtonSubTitle = Unescape(w[6]);
        }
        return Await(c, Dialog::ShowAsObservable(root, setting), kind);
    }
    if (kind == "input")
        return Await(c, InputDialog::ShowAsObservable(root, Type::InputName), kind);
    if (kind == "login") {
        bool first = w[1] == "first";
        return Await(c, LoginDialog::ShowAsObservable(root, LoginSetting(first), first),
                     kind + " " + w[1]);
    }
    if (kind == "reset")
        return Await(c, ResetDialog::ShowAsObservable(popups, Type::ResetToday), kind);
    if (kind == "end-part")
        return Await(c, EndPartDialog::ShowAsObservable(root, Type::ResetToday), kind);
    if (kind == "chara-event")
        return Await(c, CharaEventDialog::ShowAsObservable(popups, Type::CharaEvent), kind);
    // The final true lets this stream end without a dialog and still pass.
    if (kind == "review") return Await(c, ReviewDialog::ShowAsObservable(root), kind, true);
    return Await(c, Dialog::ShowAsObservable(root, *DialogSetting::TypeNamed(kind)), kind);
}

// Serves both steps: the step passes when "a match exists" equals `present`. Empty text matches
// any open dialog, so expect-no-dialog without a word passes only when none is open. On failure
// the message lists what is open, or "none".
DriverStepResult ExpectDialog(DriverStepContext& c, const std::string& text, bool present) {
    std::vector<DialogWatcher::Open> open = DialogWatcher::OpenDialogs(c.world);
    bool found = false;
    for (const DialogWatcher::Open& o : open)
        if (text.empty() || o.description.find(text) != std::string::npos) found = true;
    if (found == present) return {};
    std::string list;
    for (const DialogWatcher::Open& o : open) list += (list.empty() ? "" : "; ") + o.description;
    std::string step = present ? "expect-dialog" : "expect-no-dialog";
    if (!text.empty()) step += " '" + text + "'";
    return {false, step + ": open dialogs: " + (list.empty() ? "none" : list)};
}

}  // namespace

void DialogSteps::Register(DriverStepRegistry& registry) {
    // Words are counted after the step name, so the maximum of 7 is "text" plus its six texts.
    registry.Add({.name = "dialog",
                  .minWords = 1,
                  .maxWords = 7,
                  .usage =
                      "dialog TYPE | dialog text TITLE MESSAGE YES NO [YES-SUB NO-SUB] | "
                      "dialog input|login first|login normal|reset|end-part|chara-event|review",
                  .check = CheckDialog,
                  .run = OpenDialog});
    registry.Add({.name = "expect-dialog",
                  .minWords = 1,
                  .maxWords = 1,
                  .usage = "expect-dialog TEXT",
                  .check = {},
                  .run = [](DriverStepContext& c, const DriverStep& step) {
                      return ExpectDialog(c, step.words[0], true);
                  }});
    registry.Add({.name = "expect-no-dialog",
                  .minWords = 0,
                  .maxWords = 1,
                  .usage = "expect-no-dialog [TEXT]",
                  .check = {},
                  .run = [](DriverStepContext& c, const DriverStep& step) {
                      // The text is optional here, so words may be empty and words[0] must not be
                      // read unasked.
                      return ExpectDialog(c, step.words.empty() ? std::string() : step.words[0],
                                          false);
                  }});
}

// Gathers three groups of steps into one registry; each group registers itself.
void RegisterAppDriverSteps(DriverStepRegistry& registry) {
    DialogSteps::Register(registry);
    StartUpSteps::Register(registry);
    ServerSteps::Register(registry);
}

}  // namespace app
