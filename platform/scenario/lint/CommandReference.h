#pragma once
// The command reference for authors (docs/commands.md), written from the same registrations
// the parser links by and lint checks with: the stock table and the tables of the game's
// custom-command managers placed in the data folder's start scene.
//
//   std::string text = scenario::CommandReference::Markdown(
//       StockCommands::Registrations(), CommandReference::GameRegistrations("data"));
//
// `novel commands --markdown` prints it; a test compares it with the committed document.
// The game's component types must be registered (ComponentRegistry::Global) for its
// managers to be found. Not here: commands a game builds without a registration.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRegistration.h"

namespace scenario {

class CommandReference {
public:
    // The registrations of every custom-command manager of the folder's start scene, in
    // the order the engine calls them at boot; empty without a start scene.
    static std::vector<const CommandRegistration*> GameRegistrations(
        const std::filesystem::path& folder);

    static std::string Markdown(const std::vector<const CommandRegistration*>& stock,
                                const std::vector<const CommandRegistration*>& game);
    // One line per command: name, what it waits for, purpose.
    static std::string Summary(const std::vector<const CommandRegistration*>& stock,
                               const std::vector<const CommandRegistration*>& game);
};

}  // namespace scenario
