#include "platform/scenario/lint/CommandReference.h"

#include <algorithm>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioData.h"

namespace scenario {

namespace {

constexpr std::string_view kColumns = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl";

std::string Title(const CommandRegistration& command) {
    return command.name.empty() ? std::string("Text rows (empty Command)")
                                : "`" + std::string(command.name) + "`";
}

std::string Anchor(const CommandRegistration& command) {
    std::string anchor =
        command.name.empty() ? "text-rows-empty-command" : std::string(command.name);
    std::ranges::transform(anchor, anchor.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return anchor;
}

// A pipe in a table cell would end the cell.
std::string TableCell(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// A heading that repeats one of the stock section gets GitHub's "-1" anchor.
void AppendIndex(const std::vector<const CommandRegistration*>& commands,
                 const std::vector<const CommandRegistration*>& before, std::string& out) {
    out += "| command | waits for | what it does |\n| --- | --- | --- |\n";
    for (const CommandRegistration* command : commands) {
        out += "| [";
        out += command->name.empty() ? std::string("text row") : std::string(command->name);
        const bool repeated = std::ranges::any_of(
            before, [&](const CommandRegistration* b) { return b->name == command->name; });
        out += "](#" + Anchor(*command) + (repeated ? "-1" : "") + ") | ";
        out += WaitsForName(command->waits);
        out += " | " + TableCell(command->purpose) + " |\n";
    }
    out += '\n';
}

void AppendCommand(const CommandRegistration& command, bool replacesStock, std::string& out) {
    out += "### " + Title(command) + "\n\n";
    out += std::string(command.purpose) + "\n";
    if (replacesStock)
        out += "In this game it takes the place of the stock command of the same name.\n";
    out += '\n';
    if (command.cells.empty()) {
        out += "Cells: none.\n\n";
    } else {
        out += "| cell | kind | empty | meaning |\n| --- | --- | --- | --- |\n";
        for (const CellSpec& cell : command.cells) {
            out += "| " + std::string(cell.column) + " | " + std::string(CellKindName(cell.kind));
            out += " | ";
            if (cell.required)
                out += "required";
            else if (!cell.fallback.empty())
                out += TableCell(cell.fallback);
            else
                out += "optional";
            out += " | " + TableCell(cell.meaning);
            if (cell.whenRun) out += " (read when the row plays)";
            out += " |\n";
        }
        out += '\n';
    }
    out += "Waits for: " + std::string(WaitsForName(command.waits));
    if (command.waitsForTrigger) out += " (the stock wait step follows the row)";
    out +=
        ".\n\n```csv\n" + std::string(kColumns) + "\n" + std::string(command.example) + "\n```\n\n";
}

}  // namespace

std::vector<const CommandRegistration*> CommandReference::GameRegistrations(
    const std::filesystem::path& folder) {
    ScenarioData data = ScenarioData::Load(folder);
    const Manifest* manifest = data.GetManifest();
    if (!manifest || manifest->startScene.empty()) return {};
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    engine::RegisterEngineComponents(registry);
    RegisterScenarioComponents(registry);
    engine::VirtualHost host;
    engine::World& world = host.GetWorld();
    engine::Resources resources(data.TemplatesFolder(), world);
    {
        engine::LogCapture capture;  // the scene's own faults are lint's to report
        engine::SceneLoader(data.ScenesFolder()).Load(world, manifest->startScene);
    }
    // The tables are static: the pointers outlive the scene.
    std::vector<const CommandRegistration*> all;
    for (const CustomCommandManagerBase* manager :
         world.FindObjectsOfType<CustomCommandManagerBase>()) {
        for (const CommandRegistration* registration : manager->Registrations())
            if (std::ranges::find(all, registration) == all.end()) all.push_back(registration);
    }
    return all;
}

std::string CommandReference::Markdown(const std::vector<const CommandRegistration*>& stock,
                                       const std::vector<const CommandRegistration*>& game) {
    std::string out =
        "# Scenario commands\n\n"
        "Made by `novel commands --markdown` from the registrations the parser and `novel lint`\n"
        "use; do not edit it by hand. After changing a registration, regenerate it with\n"
        "`./build/novel commands --markdown --data data > docs/commands.md`.\n\n"
        "Every row has the columns of a scenario sheet (see docs/authoring.md). A cell is\n"
        "required, or what an empty one means is given; `novel lint` reports a filled cell\n"
        "that a command does not read. \"The trigger\" is the custom input trigger: the story\n"
        "holds at the row until the command sets it (an answer, an advert, an animation).\n\n";
    out += "## Stock commands\n\n";
    AppendIndex(stock, {}, out);
    for (const CommandRegistration* command : stock) AppendCommand(*command, false, out);
    out += "## The game's commands\n\n";
    if (game.empty()) {
        out += "None: the data folder's start scene places no custom-command manager.\n";
        return out;
    }
    AppendIndex(game, stock, out);
    for (const CommandRegistration* command : game) {
        const bool replaces = std::ranges::any_of(
            stock, [&](const CommandRegistration* s) { return s->name == command->name; });
        AppendCommand(*command, replaces, out);
    }
    out.pop_back();  // one newline at the end
    return out;
}

std::string CommandReference::Summary(const std::vector<const CommandRegistration*>& stock,
                                      const std::vector<const CommandRegistration*>& game) {
    std::string out;
    auto list = [&out](const std::vector<const CommandRegistration*>& commands) {
        for (const CommandRegistration* command : commands) {
            std::string name =
                command->name.empty() ? std::string("(text row)") : std::string(command->name);
            name.resize(std::max<size_t>(name.size(), 20), ' ');
            out += "  " + name + std::string(command->purpose) + "\n";
        }
    };
    out += "stock commands:\n";
    list(stock);
    out += "the game's commands:\n";
    list(game);
    return out;
}

}  // namespace scenario
