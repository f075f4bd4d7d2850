#include "platform/scenario/Lint.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/ParamSheetLoader.h"
#include "platform/scenario/ScenarioComponents.h"
#include "platform/scenario/ScenarioData.h"
#include "platform/scenario/ScenarioEngine.h"

namespace scenario {

namespace {

// "file:line: ..." as (file, line); other texts sort first, in their order.
std::pair<std::string_view, int> PlaceOf(std::string_view problem) {
    size_t colon = problem.find(':');
    while (colon != std::string_view::npos) {
        size_t end = problem.find(':', colon + 1);
        if (end == std::string_view::npos) break;
        int line = 0;
        auto [ptr, ec] = std::from_chars(problem.data() + colon + 1, problem.data() + end, line);
        if (ec == std::errc() && ptr == problem.data() + end)
            return {problem.substr(0, colon), line};
        colon = end;
    }
    return {{}, 0};
}

}  // namespace

std::vector<std::string> Lint::CheckEngine(const ScenarioEngine& engine) {
    std::vector<std::string> problems = engine.BootErrors();
    LintContext context{engine.Params(), engine.Settings(), &engine.Script()};
    for (const auto& command : engine.Script().Commands()) command->Lint(context, problems);
    // Found in passes (build, labels, names); read best in sheet order.
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const std::string& a, const std::string& b) { return PlaceOf(a) < PlaceOf(b); });
    return problems;
}

std::vector<std::string> Lint::CheckFolder(const std::filesystem::path& folder) {
    ScenarioData data = ScenarioData::Load(folder);
    std::vector<std::string> problems = data.Errors();

    ParamSheetLoader params;
    if (const Sheet* sheet = data.ParameterSheet()) params.AddParameterSheet(*sheet);
    for (const TableSheet& table : data.TableSheets())
        params.AddTableSheet(table.sheet, table.file);
    problems.insert(problems.end(), params.Errors().begin(), params.Errors().end());

    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    const Manifest* manifest = data.GetManifest();
    {
        // The start scene is read as the game reads it: with every component type the
        // platform knows and the templates folder for the objects it copies in.
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        engine::RegisterEngineComponents(registry);
        RegisterScenarioComponents(registry);
        if (!registry.Find("ScenarioEngine")) ScenarioEngine::RegisterType(registry);
        engine::Resources resources(data.TemplatesFolder(), world);
        // Scene problems are lint findings too; keep them off the console twice.
        engine::LogCapture capture;
        if (manifest && !manifest->startScene.empty())
            engine::SceneLoader(data.ScenesFolder()).Load(world, manifest->startScene);
        for (const std::string& error : capture.Errors()) problems.push_back(error);
    }

    auto& engine = world.CreateObject("ScenarioEngine(Lint)").AddComponent<ScenarioEngine>();
    {
        engine::LogCapture capture;  // the boot logs what CheckEngine returns
        engine.Boot(data.ScenarioSheets(), params.Take(), data.Settings());
    }
    std::vector<std::string> found = CheckEngine(engine);
    problems.insert(problems.end(), found.begin(), found.end());
    if (manifest && !manifest->startLabel.empty() &&
        !engine.Script().HasLabel(manifest->startLabel))
        problems.push_back(std::string(Manifest::kFileName) + ": startLabel: unknown label '" +
                           manifest->startLabel + "'");
    return problems;
}

}  // namespace scenario
