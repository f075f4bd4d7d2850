/*
 * Compares the stamina parameter with what the row asks for and either ends the row's wait or
 * opens a dialog. The constructor reads the cells, DoCommand takes a wait ticket, and Check does
 * the rest, passing that ticket on to the dialogs and the video. Their answers end the wait, jump
 * to the label, or call Check again, so the check can go round several times for one row.
 */
#include "game/commands/CustomCommandCheckStamina.h"

#include "game/core/GameManager.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/runtime/WaitTicket.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace ADV {

namespace {

// GuardedParam in the header returns the same name from a literal of its own, so the two have to
// be changed together.
constexpr std::string_view kStamina = "Stamina";

}  // namespace

CustomCommandCheckStamina::CustomCommandCheckStamina(const scenario::CommandRow& row)
    : ScenarioCommand(row), _useStamina(row.ParseCellOptional<int>("Arg1", 0)) {
    // Catching here lets the row be built even when Arg3 is malformed; the message is logged now
    // and kept for Lint to report.
    try {
        _jumpLabel = row.ParseLabelOptional("Arg3");
    } catch (const std::exception& e) {
        _jumpLabelError = e.what();
        engine::Log::Error(_jumpLabelError);
    }
}

void CustomCommandCheckStamina::Lint(const scenario::LintContext& context,
                                     std::vector<std::string>& problems) const {
    // Tested first because a failed parse also leaves the label empty, and the next test would
    // then wrongly say that none was given.
    if (!_jumpLabelError.empty()) {
        problems.push_back(_jumpLabelError);
        return;
    }
    if (_jumpLabel.empty()) {
        problems.push_back(ToErrorString(
            "CheckStamina: no label in Arg3 (where the player gives up when stamina is short)"));
        return;
    }
    // Without a script there is nothing to look the label up in, so its existence goes unchecked.
    if (!context.script || context.script->KnowsLabel(_jumpLabel)) return;
    problems.push_back(ToErrorString("CheckStamina: the label '" + _jumpLabel +
                                     "' (Arg3, where the player gives up) does not exist"));
}

void CustomCommandCheckStamina::DoCommand(scenario::ScenarioEngine& engine) {
    Check(scenario::WaitTicket(engine), _useStamina, _jumpLabel);
}

void CustomCommandCheckStamina::Check(const scenario::WaitTicket& ticket, int useStamina,
                                      std::string jumpLabel) {
    scenario::ScenarioEngine* engine = ticket.Engine();
    if (!engine) return;
    // A missing stamina value counts as 0. With a need of 3, a value of 3 passes and 2 does not;
    // with a need of 0, a missing value passes too.
    if (engine->Params().GetInt(kStamina).value_or(0) >= useStamina) {
        // At the end of the frame, so the wait step placed after this row sees it.
        rx::EveryEndOfFrame().First().Subscribe([ticket] { ticket.EndWait(); }).AddTo(*engine);
        return;
    }
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(engine->GetWorld());
    engine::SceneObject& parent = ui ? ui->Transform() : engine->Owner();
    auto giveUp = [ticket, jumpLabel] { ticket.Jump(jumpLabel); };
    // Without a game manager there is no video to offer: only the way out.
    if (!Others::GameManager::Instance() || Others::GameManager::RecoveryVideoWatchedToday()) {
        Dialog::ShowAsObservable(parent, Dialog::Setting::Type::StaminaEmpty2)
            .Subscribe([giveUp](Dialog* dialog) {
                // The answer belongs to the dialog's own bag, while the subscription that waits
                // for the dialog to be shown belongs to the engine's.
                dialog->OnClickNoAsObservable().Subscribe(giveUp).AddTo(*dialog);
            })
            .AddTo(*engine);
        return;
    }
    Dialog::ShowAsObservable(parent, Dialog::Setting::Type::StaminaRecover)
        .Subscribe([ticket, useStamina, jumpLabel, giveUp](Dialog* dialog) {
            dialog->OnClickNoAsObservable().Subscribe(giveUp).AddTo(*dialog);
            dialog->OnClickYesAsObservable()
                .Subscribe([ticket, useStamina, jumpLabel] {
                    auto again = [ticket, useStamina, jumpLabel] {
                        // Captures values and no command object, which works because Check is
                        // static.
                        Check(ticket, useStamina, jumpLabel);
                    };
                    // The rewarded outcome ends the wait without comparing the stamina again. The
                    // other two go back through Check, which reads the parameter and the
                    // watched-today state afresh and so may choose the other dialog.
                    Others::GameManager::ShowRecoveryVideo(
                        [ticket] { ticket.EndWait(); }, again,
                        // Closed before its reward: the offer comes back rather than leaving
                        // the story waiting with nothing on screen.
                        again);
                })
                .AddTo(*dialog);
        })
        .AddTo(*engine);
}

}  // namespace ADV
