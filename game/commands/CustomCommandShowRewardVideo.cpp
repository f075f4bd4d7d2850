/*
 * Offers a rewarded video and turns its outcome into a jump. The constructor reads both labels and
 * keeps any parse error as text for the lint pass; a run packs the tag, a parent for the dialogs
 * and three callbacks into a request for RewardVideoFlow. Each callback jumps through the ticket
 * taken at the start of the run.
 */
#include "game/commands/CustomCommandShowRewardVideo.h"

#include "game/core/RewardVideoFlow.h"
#include "platform/engine/Log.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/WaitTicket.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace ADV {

namespace {

// Turns a throwing parse into an empty label plus a log line, so a bad cell does not stop the
// command from being built. The error text is kept only for a cell that holds something: a
// malformed Arg2 is linted with its own parse error, an empty one with the general "no label in
// Arg2" line.
std::string LabelOrLogged(const scenario::CommandRow& row, std::string_view column,
                          std::string& error) {
    try {
        return row.ParseLabel(column);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        if (!row.IsEmpty(column)) error = e.what();
        return {};
    }
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here. Moving
// the error strings below the labels would have LabelOrLogged assign to strings not yet
// constructed.
CustomCommandShowRewardVideo::CustomCommandShowRewardVideo(const scenario::CommandRow& row)
    : ScenarioCommand(row),
      _tag(row.Arg(1).empty() ? std::string("Default") : std::string(row.Arg(1))),
      _yesJumpLabel(LabelOrLogged(row, "Arg2", yesLabelError_)),
      _noJumpLabel(LabelOrLogged(row, "Arg3", noLabelError_)) {}

void CustomCommandShowRewardVideo::Lint(const scenario::LintContext& /*context*/,
                                        std::vector<std::string>& problems) const {
    // Labels that are there but unknown are the parser's (jump labels); these it skips.
    if (!yesLabelError_.empty())
        problems.push_back(yesLabelError_);
    else if (_yesJumpLabel.empty())
        problems.push_back(ToErrorString(
            "ShowRewardVideo: no label in Arg2 (where the story goes after the reward)"));
    if (!noLabelError_.empty())
        problems.push_back(noLabelError_);
    else if (_noJumpLabel.empty())
        problems.push_back(ToErrorString(
            "ShowRewardVideo: no label in Arg3 (where the story goes when the video fails)"));
}

void CustomCommandShowRewardVideo::DoCommand(scenario::ScenarioEngine& engine) {
    const scenario::WaitTicket ticket(engine);
    Scripts::RewardVideoFlow::Request request;
    request.tag = _tag;
    // With no ScenarioUi the request keeps its default parent and the video is still asked for.
    if (scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(engine.GetWorld()))
        request.dialogParent = engine::Handle<engine::SceneObject>(&ui->Transform());
    // The jump ends the wait (and drops the trigger with it).
    request.onSuccess = [ticket, label = _yesJumpLabel] { ticket.Jump(label); };
    request.onError = [ticket, label = _noJumpLabel] { ticket.Jump(label); };
    // The failure text is dropped; this takes the same label as onError.
    request.onOtherFailure = [ticket, label = _noJumpLabel](const std::string&) {
        ticket.Jump(label);
    };
    Scripts::RewardVideoFlow::Show(std::move(request)).AddTo(engine);
}

}  // namespace ADV
