/*
 * Puts up the loading screen with a tip, holds the story for a set time, then hides the screen and
 * releases the wait. The cells are read at the start of each run, and a timer subscribed to the
 * engine does the second half later, working from copies. The lint pass resolves the tip by the
 * same helper as the run, so both judge the same name.
 */
#include "game/commands/CustomCommandShowLoading.h"

#include "platform/engine/Log.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/WaitTicket.h"

namespace ADV {

CustomCommandShowLoading::CustomCommandShowLoading(const scenario::CommandRow& row,
                                                   engine::Handle<engine::SceneObject> loading)
    : ScenarioCommand(row), _loading(std::move(loading)) {
    // The panel is looked up once, here; a LoadingPanel added to the object later is not picked
    // up.
    if (engine::SceneObject* object = _loading.Get())
        _loadingPanel = object->GetComponent<LoadingPanel>();
}

std::string CustomCommandShowLoading::TipsNameOf() const {
    return Row().IsEmpty("Arg1") ? std::string(LoadingPanel::Random) : std::string(Row().Arg(1));
}

void CustomCommandShowLoading::Lint(const scenario::LintContext& context,
                                    std::vector<std::string>& problems) const {
    try {
        (void)Row().ParseCellOptional<float>("Arg6", DefaultWaitTime);
    } catch (const scenario::CommandRowError& e) {
        problems.emplace_back(e.what());
    }
    if (!_loading)
        problems.push_back(ToErrorString(
            "ShowLoading: no loading screen in the scene (CustomCommandManager._loading)"));
    else if (!_loadingPanel)
        problems.push_back(ToErrorString("ShowLoading: the loading screen has no LoadingPanel"));
    const std::string tip = TipsNameOf();
    const scenario::ParamTable* table = context.params.FindTable(LoadingPanel::TipsTable);
    // The table is required even for a random tip; only a named tip is then searched for in it.
    if (!table)
        problems.push_back(ToErrorString("ShowLoading: no table " +
                                         std::string(LoadingPanel::TipsTable) + " for the tips"));
    else if (tip != LoadingPanel::Random && !table->Find(tip))
        problems.push_back(ToErrorString("ShowLoading: no tip '" + tip + "' in " +
                                         std::string(LoadingPanel::TipsTable)));
}

void CustomCommandShowLoading::DoCommand(scenario::ScenarioEngine& engine) {
    _tipsName = TipsNameOf();
    try {
        _waitTime = Row().ParseCellOptional<float>("Arg6", DefaultWaitTime);
    } catch (const scenario::CommandRowError& e) {
        engine::Log::Error(e.what());
        // Set again because the member may hold an earlier run's time: after a run with 3 seconds,
        // a bad cell gives 1, not 3.
        _waitTime = DefaultWaitTime;
    }
    if (engine::SceneObject* loading = _loading.Get()) {
        loading->SetActive(true);
        // Without a panel only the tip is lost; the screen still shows for the full time.
        if (LoadingPanel* panel = _loadingPanel.Get(); panel && !_tipsName.empty())
            panel->ShowOnlyTips(_tipsName);
    } else {
        engine::Log::Error(ToErrorString("ShowLoading: no loading screen in the scene"));
    }
    const scenario::WaitTicket ticket(engine);
    // The timer starts whether or not a screen was found, since its callback is what ends the
    // wait.
    rx::Timer(_waitTime)
        .Subscribe([loading = _loading, ticket](int64_t) {
            // The handle is resolved again because the object may have gone while the timer ran;
            // the wait ends either way.
            if (engine::SceneObject* shown = loading.Get()) shown->SetActive(false);
            ticket.EndWait();
        })
        .AddTo(engine);
}

}  // namespace ADV
