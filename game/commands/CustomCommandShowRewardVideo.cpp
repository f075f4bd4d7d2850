#include "game/commands/CustomCommandShowRewardVideo.h"

#include "game/core/RewardVideoFlow.h"
#include "platform/engine/Log.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/ScenarioUi.h"

namespace ADV {

namespace {

std::string LabelOrLogged(const scenario::CommandRow& row, std::string_view column) {
    try {
        return row.ParseLabel(column);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return {};
    }
}

// Ends the wait, then goes to the label.
void Jump(const engine::Handle<scenario::ScenarioEngine>& handle, const std::string& label) {
    scenario::ScenarioEngine* engine = handle.Get();
    if (!engine) return;
    engine->SetCustomInputTrigger();
    engine->JumpToLabel(label);
}

}  // namespace

CustomCommandShowRewardVideo::CustomCommandShowRewardVideo(const scenario::CommandRow& row)
    : ScenarioCommand(row),
      _tag(row.Arg(1).empty() ? std::string("Default") : std::string(row.Arg(1))),
      _yesJumpLabel(LabelOrLogged(row, "Arg2")),
      _noJumpLabel(LabelOrLogged(row, "Arg3")) {}

void CustomCommandShowRewardVideo::DoCommand(scenario::ScenarioEngine& engine) {
    engine::Handle<scenario::ScenarioEngine> handle(&engine);
    Scripts::RewardVideoFlow::Request request;
    request.tag = _tag;
    if (scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(engine.GetWorld()))
        request.dialogParent = engine::Handle<engine::SceneObject>(&ui->Transform());
    request.onSuccess = [handle, label = _yesJumpLabel] { Jump(handle, label); };
    request.onError = [handle, label = _noJumpLabel] { Jump(handle, label); };
    request.onOtherFailure = [handle, label = _noJumpLabel](const std::string&) {
        Jump(handle, label);
    };
    Scripts::RewardVideoFlow::Show(std::move(request)).AddTo(engine);
}

}  // namespace ADV
