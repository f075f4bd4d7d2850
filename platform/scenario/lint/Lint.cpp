#include "platform/scenario/lint/Lint.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TextMeasure.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/WorldContext.h"
#include "platform/scenario/lint/LintAssetChecks.h"
#include "platform/scenario/lint/LintChapters.h"
#include "platform/scenario/lint/LintOverflowChecks.h"
#include "platform/scenario/lint/LintTypeChecks.h"
#include "platform/scenario/lint/UnreadCellCheck.h"
#include "platform/scenario/params/ParamSheetLoader.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioData.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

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

// Reports every jump that closes a loop on which no row can wait: such a story runs on in
// the frame's step until the engine's budget stops it, frame after frame. The loops are the
// strongly connected parts of the commands that cannot wait (Tarjan, without recursion: a
// long story must not run the lint out of stack).
void FindLoopsWithoutAWait(const ScenarioScript& script, std::vector<std::string>& problems) {
    const size_t n = script.Size();
    std::vector<char> waits(n);
    for (size_t i = 0; i < n; ++i) waits[i] = script.At(i).MayWait();
    std::vector<std::vector<size_t>> next(n);
    for (size_t i = 0; i < n; ++i) {
        if (waits[i]) continue;
        script.At(i).NextCommands(script, i, next[i]);
        std::erase_if(next[i], [&](size_t to) { return to >= n || waits[to]; });
        std::ranges::sort(next[i]);
        next[i].erase(std::unique(next[i].begin(), next[i].end()), next[i].end());
    }

    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> order(n, kNone), low(n, 0), part(n, kNone);
    std::vector<char> onStack(n, 0);
    std::vector<size_t> stack;
    struct Call {
        size_t node;
        size_t edge;
    };
    std::vector<Call> calls;
    size_t counter = 0;
    size_t parts = 0;
    const auto visit = [&](size_t node) {
        order[node] = low[node] = counter++;
        stack.push_back(node);
        onStack[node] = 1;
        calls.push_back({node, 0});
    };
    for (size_t root = 0; root < n; ++root) {
        if (waits[root] || order[root] != kNone) continue;
        visit(root);
        while (!calls.empty()) {
            Call& call = calls.back();
            const size_t node = call.node;
            if (call.edge < next[node].size()) {
                const size_t to = next[node][call.edge++];
                if (order[to] == kNone)
                    visit(to);
                else if (onStack[to])
                    low[node] = std::min(low[node], order[to]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().node] = std::min(low[calls.back().node], low[node]);
            if (low[node] != order[node]) continue;
            size_t member = kNone;
            do {
                member = stack.back();
                stack.pop_back();
                onStack[member] = 0;
                part[member] = parts;
            } while (member != node);
            ++parts;
        }
    }

    std::unordered_map<size_t, ScenarioScript::LabelPlace> labelAt;
    for (const ScenarioScript::LabelPlace& label : script.Labels()) {
        auto [it, added] = labelAt.emplace(label.index, label);
        if (!added && label.name < it->second.name) it->second = label;  // one name, always
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t to : next[i]) {
            // Inside one part, a step back closes a loop: `to` leads on to `i`.
            if (to > i || part[to] != part[i]) continue;
            auto label = labelAt.find(to);
            std::string target;
            if (label != labelAt.end()) {
                target = "label '" + std::string(label->second.name) + "' (" +
                         std::string(label->second.where) + ")";
            } else {
                target = "the row at " + script.At(to).ToErrorString("");
                target.resize(target.size() - 2);  // "file:line"
            }
            problems.push_back(script.At(i).ToErrorString(
                "goes back to " + target +
                " on a path where no row waits (a page, a choice, Wait or WaitCustom): the "
                "story can loop there without end"));
        }
    }
}

}  // namespace

std::vector<std::string> Lint::CheckEngine(const ScenarioEngine& engine) {
    std::vector<std::string> problems = engine.BootErrors();
    LintContext context{engine.Params(), engine.Settings(), &engine.Script()};
    for (const auto& command : engine.Script().Commands()) command->Lint(context, problems);
    FindLoopsWithoutAWait(engine.Script(), problems);
    LintTypeChecks::Check(engine.Script(), engine.Params(), problems);
    UnreadCellCheck::Run(engine.Script(), problems);
    // Found in passes (build, labels, names); read best in sheet order.
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const std::string& a, const std::string& b) { return PlaceOf(a) < PlaceOf(b); });
    return problems;
}

std::vector<std::string> Lint::CheckFolder(const std::filesystem::path& folder,
                                           const LintFolderOptions& options) {
    ScenarioData data = ScenarioData::Load(folder);
    std::vector<std::string> problems = data.Errors();

    ParamSheetLoader params;
    if (const Sheet* sheet = data.ParameterSheet()) params.AddParameterSheet(*sheet);
    for (const TableSheet& table : data.TableSheets())
        params.AddTableSheet(table.sheet, table.file);
    problems.insert(problems.end(), params.Errors().begin(), params.Errors().end());

    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    std::optional<engine::Installed<engine::TextMeasure>> measure;
    if (options.measure) measure.emplace(world, *options.measure);
    const Manifest* manifest = data.GetManifest();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    engine::RegisterEngineComponents(registry);
    RegisterScenarioComponents(registry);
    if (!registry.Find("ScenarioEngine")) ScenarioEngine::RegisterType(registry);
    // Kept for the commands' checks too: some name templates of the folder.
    engine::Resources resources(data.TemplatesFolder(), world);
    // Read while the World is empty: the loads run frames, which would start the scene.
    const std::vector<LintChapters::ChapterPtr> chapters =
        LintChapters::Read({.dataFolder = folder,
                            .manifest = manifest,
                            .scenesFolder = data.ScenesFolder(),
                            .templatesFolder = data.TemplatesFolder()},
                           host, problems, options.notes);
    {
        // The start scene is read as the game reads it: with every component type the
        // platform knows and the templates folder for the objects it copies in.
        // Scene problems are lint findings too; keep them off the console twice.
        engine::LogCapture capture;
        if (manifest && !manifest->startScene.empty())
            engine::SceneLoader(data.ScenesFolder()).Load(world, manifest->startScene);
        for (const std::string& error : capture.Errors()) problems.push_back(error);
    }

    auto& engine = world.CreateObject("ScenarioEngine(Lint)").AddComponent<ScenarioEngine>();
    std::vector<std::string> bootLog;
    {
        engine::LogCapture capture;  // the boot logs what CheckEngine returns
        engine.Boot(data.ScenarioSheets(), params.Take(), data.Settings());
        bootLog = capture.Errors();
    }
    LintChapters::Join(chapters, engine, bootLog, problems);
    std::vector<std::string> found = CheckEngine(engine);
    // What a command logged while its row was built and kept to itself (a game command that
    // keeps its row with a bad cell), for rows nothing else has named: one line a fault.
    {
        std::set<std::pair<std::string_view, int>> named;
        for (const std::string& problem : found) named.insert(PlaceOf(problem));
        std::vector<std::string> logged;
        std::set<std::string_view> kept;  // a chapter's join builds the base rows again
        for (const std::string& line : bootLog) {
            const auto place = PlaceOf(line);
            if (!place.first.empty() && !named.count(place) && kept.insert(line).second)
                logged.push_back(line);
        }
        found.insert(found.end(), std::make_move_iterator(logged.begin()),
                     std::make_move_iterator(logged.end()));
    }
    LintAssetChecks::Check({.dataFolder = folder,
                            .manifest = manifest,
                            .script = &engine.Script(),
                            .settings = &engine.Settings(),
                            .world = &world},
                           found, options.notes);
    LintOverflowChecks::Check(engine.Script(), engine.Settings(), world, found);
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return PlaceOf(a) < PlaceOf(b);
    });
    problems.insert(problems.end(), found.begin(), found.end());
    if (manifest && !manifest->startLabel.empty() &&
        !engine.Script().HasLabel(manifest->startLabel) &&
        !engine.Script().IsUnreadLabel(manifest->startLabel))
        problems.push_back(std::string(Manifest::kFileName) + ": startLabel: unknown label '" +
                           manifest->startLabel + "'");
    LintChapters::NameByDataFolder(folder, problems);
    if (options.notes) LintChapters::NameByDataFolder(folder, *options.notes);
    return problems;
}

std::string Lint::Summary(const std::vector<std::string>& problems) {
    if (problems.empty()) return "no problems";
    std::set<std::string_view> files;
    for (const std::string& problem : problems) {
        auto [file, line] = PlaceOf(problem);
        if (file.empty()) file = std::string_view(problem).substr(0, problem.find(':'));
        files.insert(file);
    }
    const size_t n = problems.size(), m = files.size();
    return std::to_string(n) + (n == 1 ? " problem in " : " problems in ") + std::to_string(m) +
           (m == 1 ? " sheet" : " sheets");
}

}  // namespace scenario
