/*
 * Runs a parsed scenario script one frame at a time. Boot turns the sheets into commands,
 * StartGame or JumpToLabel picks the next one, and Step, called from Update, runs commands until
 * one has to wait. next_, waiting_ and running_ hold the position in the script and are shared by
 * the jumps, the page handling and the error messages. ShowText opens a page and AdvancePage moves
 * it on from taps, skip and auto mode. Boot must have finished before a label can be started.
 */
#include "platform/scenario/ScenarioEngine.h"

#include "platform/engine/Log.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/World.h"
#include "platform/scenario/CommandParser.h"
#include "platform/scenario/CustomCommandManagerBase.h"

namespace scenario {

ScenarioEngine::ScenarioEngine() {
    // The selections get a way to jump but no reference to the engine's other state; a jump made
    // through it resets them again in JumpToLabel.
    selections_.SetJump([this](const std::string& label) { JumpToLabel(label); });
}

ScenarioEngine::~ScenarioEngine() = default;

void ScenarioEngine::Boot(std::vector<Sheet> scenarioSheets, ScenarioParams params,
                          SettingSheets settings) {
    bootLoading_ = true;
    // Must come before script_ is replaced: waiting_ and running_ point at commands the script
    // owns and would dangle.
    ResetPlayState();
    script_ = ScenarioScript();
    params_ = std::move(params);
    settings_ = std::move(settings);
    sheets_ = std::move(scenarioSheets);
    for (CustomCommandManagerBase* manager :
         GetWorld().FindObjectsOfType<CustomCommandManagerBase>())
        manager->OnBootInit();
    std::vector<const Sheet*> sheets;
    sheets.reserve(sheets_.size());
    // These pointers refer to elements of the member sheets_, so sheets_ must not change while the
    // parser reads them.
    for (const Sheet& sheet : sheets_) sheets.push_back(&sheet);
    script_ = CommandParser(settings_).Parse(sheets);
    bootErrors_ = script_.Errors();
    for (const std::string& error : bootErrors_) engine::Log::Error(error);
    bootLoading_ = false;
}

bool ScenarioEngine::StartGame(std::string_view label) {
    if (bootLoading_ || !script_.HasLabel(label)) {
        engine::Log::Error(bootLoading_
                               ? "scenario: cannot start before the engine has booted"
                               : "scenario: unknown start label '" + std::string(label) + "'");
        return false;
    }
    params_.ResetToDefaults(ParamFile::Default);
    // Clear sets next_ to 0 and playing_ to false, so it has to run before the jump and not after
    // it.
    Clear();
    return JumpToLabel(label);
}

bool ScenarioEngine::JumpToLabel(std::string_view label) {
    // While booting the label counts as unknown, because script_ is empty or half replaced then.
    std::optional<size_t> at = bootLoading_ ? std::nullopt : script_.FindLabel(label);
    if (!at) {
        std::string message = "unknown label '" + std::string(label) + "'";
        // With a command at hand the message is built by that command; a jump from outside the
        // script gets the plain prefix.
        const ScenarioCommand* from = CurrentCommand();
        engine::Log::Error(from ? from->ToErrorString(message) : "scenario: " + message);
        return false;
    }
    // Safe to set from inside a running command: Step has already moved next_ past that command,
    // so this value wins and the loop goes on from the label.
    next_ = *at;
    waiting_ = nullptr;
    selections_.Reset();
    page_.End();
    playing_ = true;
    ended_ = false;
    jump_.OnNext(std::string(label));
    return true;
}

// The index is not checked here. One at or past the script's end makes the next Step end the
// scenario.
void ScenarioEngine::GoToCommand(size_t index) {
    next_ = index;
    waiting_ = nullptr;
}

void ScenarioEngine::EndScenario() {
    // Keeps end_ to one event per play, however often the end is reached.
    if (!playing_) return;
    playing_ = false;
    ended_ = true;
    waiting_ = nullptr;
    page_.End();
    end_.OnNext(rx::Unit{});
}

// Order matters to listeners: the managers clear first, then the play state, and clear_ is
// published when the engine is already empty.
void ScenarioEngine::Clear() {
    for (CustomCommandManagerBase* manager :
         GetWorld().FindObjectsOfType<CustomCommandManagerBase>())
        manager->OnClear();
    ResetPlayState();
    clear_.OnNext(rx::Unit{});
}

void ScenarioEngine::ResetPlayState() {
    next_ = 0;
    waiting_ = nullptr;
    running_ = nullptr;
    playing_ = false;
    ended_ = false;
    trigger_ = false;
    triggerKept_ = false;
    page_.Reset();
    backlog_.Clear();
    windows_.Reset();
    selections_.Reset();
}

const ScenarioCommand* ScenarioEngine::CurrentCommand() const {
    // running_ is set only during DoCommand; between frames the command being waited for is the
    // current one.
    return running_ ? running_ : waiting_;
}

double ScenarioEngine::Now() const {
    return GetWorld().Clock().seconds;
}

void ScenarioEngine::ShowText(std::string_view characterLabel, std::string_view nameText,
                              std::string_view text) {
    backlog_.Add(characterLabel, nameText, text);
    MessageWindow& window = windows_.Current();
    window.SetVisible(true);
    window.SetNameText(nameText);
    window.SetText({});
    page_.Begin(characterLabel, nameText, text, Now());
    window.SetText(page_.ShownText());
    text_.OnNext(TextEvent{std::string(characterLabel), std::string(nameText), std::string(text)});
}

void ScenarioEngine::SetCustomInputTrigger() {
    // The trigger lasts until someone consumes it or until this frame's LateUpdate.
    trigger_ = true;
    // Set by a component updated after the engine in this frame: the step has passed, so
    // keep it for the next frame's step rather than clear it unseen at step 6.
    if (!stepping_ && steppedFrame_ == GetWorld().Clock().frame && GetWorld().CurrentStep() == 5)
        triggerKept_ = true;
}

bool ScenarioEngine::ConsumeCustomInputTrigger() {
    if (!trigger_) return false;
    trigger_ = false;
    triggerKept_ = false;
    return true;
}

void ScenarioEngine::Update() {
    Step();
}

void ScenarioEngine::LateUpdate() {
    // A kept trigger survives exactly one LateUpdate: this pass drops the mark, the next one drops
    // the trigger unless it was consumed.
    if (triggerKept_)
        triggerKept_ = false;
    else
        trigger_ = false;
}

// The first tap on a page still being sent shows the whole text, the next one ends the page.
// Without a tap the page ends once fully shown, at once when skipping or after the auto delay:
// completed at 10.0 with a delay of 2.0, it ends on the first frame at 12.0 or later.
void ScenarioEngine::AdvancePage(double now) {
    if (!page_.IsOpen()) return;
    const engine::Input& input = GetWorld().GetInput();
    // A tap that presses a button (menu, auto, skip) is the button's, not the page's.
    if (input.PointerDown() &&
        !engine::PointerDispatcher::ButtonAt(GetWorld(), input.PointerPosition())) {
        if (page_.IsSending())
            page_.ShowAll(now);
        else
            page_.End();
    } else {
        page_.Update(now);
        if (!page_.IsSending() &&
            (skip_ || (autoMode_ && now - page_.CompletedAt() >= autoPageDelay_)))
            page_.End();
    }
    windows_.Current().SetText(page_.ShownText());
}

void ScenarioEngine::Step() {
    if (!playing_) return;
    steppedFrame_ = GetWorld().Clock().frame;
    stepping_ = true;
    // The page moves before the held command is asked, so a command waiting for the page sees this
    // frame's tap.
    AdvancePage(Now());

    if (ScenarioCommand* held = waiting_) {
        if (held->Wait(*this)) {
            stepping_ = false;
            return;
        }
        // Wait may itself have jumped and changed waiting_; only the command that was asked is
        // released.
        if (waiting_ == held) waiting_ = nullptr;
    }
    int count = 0;
    while (playing_ && !waiting_) {
        if (next_ >= script_.Size()) {
            EndScenario();
            break;
        }
        // Exactly kMaxCommandsPerStep commands run; the one after them is left at next_ and starts
        // the next frame's step.
        if (++count > kMaxCommandsPerStep) {
            const ScenarioCommand& at = script_.At(next_);
            engine::Log::Error(at.ToErrorString("ran " + std::to_string(kMaxCommandsPerStep) +
                                                " commands in one frame without a wait (a jump "
                                                "loop?); going on next frame"));
            break;
        }
        // next_ moves on before the command runs, so a jump inside DoCommand is not overwritten by
        // the step to the following line.
        ScenarioCommand* command = script_.Commands()[next_++].get();
        running_ = command;
        command->DoCommand(*this);
        running_ = nullptr;
        // The command may have ended or cleared the scenario; it must not become the waiting one
        // then.
        if (!playing_) break;
        // Asked in the same frame, so a command with nothing to wait for lets the next one run
        // immediately.
        if (command->Wait(*this)) waiting_ = command;
    }
    stepping_ = false;
}

}  // namespace scenario
