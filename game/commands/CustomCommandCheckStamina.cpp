#include "game/commands/CustomCommandCheckStamina.h"

#include "game/core/GameManager.h"
#include "game/dialogs/Dialog.h"
#include "platform/engine/Log.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioScript.h"
#include "platform/scenario/ScenarioUi.h"

namespace ADV {

namespace {

constexpr std::string_view kStamina = "Stamina";

}  // namespace

CustomCommandCheckStamina::CustomCommandCheckStamina(const scenario::CommandRow& row)
    : ScenarioCommand(row), _useStamina(row.ParseCellOptional<int>("Arg1", 0)) {
    try {
        _jumpLabel = row.ParseLabelOptional("Arg3");
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}

void CustomCommandCheckStamina::Lint(const scenario::LintContext& context,
                                     std::vector<std::string>& problems) const {
    if (_jumpLabel.empty() || !context.script || context.script->FindLabel(_jumpLabel)) return;
    problems.push_back(ToErrorString("CheckStamina: the label '" + _jumpLabel +
                                     "' (Arg3, where the player gives up) does not exist"));
}

void CustomCommandCheckStamina::DoCommand(scenario::ScenarioEngine& engine) {
    Check(engine::Handle<scenario::ScenarioEngine>(&engine), _useStamina, _jumpLabel);
}

void CustomCommandCheckStamina::Check(engine::Handle<scenario::ScenarioEngine> handle,
                                      int useStamina, std::string jumpLabel) {
    scenario::ScenarioEngine* engine = handle.Get();
    if (!engine) return;
    if (engine->Params().GetInt(kStamina).value_or(0) >= useStamina) {
        // At the end of the frame, so the wait step placed after this row sees it.
        rx::EveryEndOfFrame()
            .First()
            .Subscribe([handle] {
                if (scenario::ScenarioEngine* e = handle.Get()) e->SetCustomInputTrigger();
            })
            .AddTo(*engine);
        return;
    }
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(engine->GetWorld());
    engine::SceneObject& parent = ui ? ui->Transform() : engine->Owner();
    auto giveUp = [handle, jumpLabel] {
        if (scenario::ScenarioEngine* e = handle.Get()) {
            e->SetCustomInputTrigger();
            e->JumpToLabel(jumpLabel);
        }
    };
    if (Others::GameManager::RecoveryVideoWatchedToday()) {
        Dialog::ShowAsObservable(parent, Dialog::Setting::Type::StaminaEmpty2)
            .Subscribe([giveUp](Dialog* dialog) {
                dialog->OnClickNoAsObservable().Subscribe(giveUp).AddTo(*dialog);
            })
            .AddTo(*engine);
        return;
    }
    Dialog::ShowAsObservable(parent, Dialog::Setting::Type::StaminaRecover)
        .Subscribe([handle, useStamina, jumpLabel, giveUp](Dialog* dialog) {
            dialog->OnClickNoAsObservable().Subscribe(giveUp).AddTo(*dialog);
            dialog->OnClickYesAsObservable()
                .Subscribe([handle, useStamina, jumpLabel] {
                    auto again = [handle, useStamina, jumpLabel] {
                        Check(handle, useStamina, jumpLabel);
                    };
                    Others::GameManager::ShowRecoveryVideo(
                        [handle] {
                            if (scenario::ScenarioEngine* e = handle.Get())
                                e->SetCustomInputTrigger();
                        },
                        again,
                        // Closed before its reward: the offer comes back rather than leaving
                        // the story waiting with nothing on screen.
                        again);
                })
                .AddTo(*dialog);
        })
        .AddTo(*engine);
}

}  // namespace ADV
