#pragma once
// Builds the scenario sheets into commands: the stock commands first, then the current
// World's chain of custom-command factories, each called in order with (name, row, settings,
// in/out command) and seeing what the earlier ones stored; the command left at the end is
// used.
//
//   // at boot, in a CustomCommandManagerBase::OnBootInit:
//   CommandParser::AppendCustomCommandFactory(*this, [](const std::string& name,
//       const CommandRow& row, const SettingSheets&, std::unique_ptr<ScenarioCommand>& out) {
//       if (name == "Shake") out = std::make_unique<CommandShake>(row);
//   });
//   ScenarioScript script = CommandParser(settings).Parse({&story, &epilogue});
//
// Rows: "*Name" in the Command column is a label, "//..." a comment, an empty row is
// skipped, a row with only Text is narration, Command empty with Arg1 set is a character
// line. A row that fails to build is reported ("file:line: message") and skipped; an
// unknown label, an unknown command and an unmatched If/EndIf are reported the same way. A
// game may reserve the names of commands it has not built yet (ReserveCommandNames): a row
// naming one is reported as "command 'Name' is not built yet" instead of as unknown.
//
// Blocks (If ... EndIf) and runs of Selection are linked by the block role of the registration
// that built each command (CommandRegistration), and the stock wait step is placed once after
// a command whose registration waits for the trigger or whose ExtraCommandIds name
// "WaitCustom"; the parser compares no command names.
//
// The chain belongs to the World of the component that appends to it (its context), and
// Parse uses the current World's: two Worlds never see each other's factories, and without a
// current World only the stock commands are built. Each factory is also kept with a handle
// to its owner and dropped once that component is destroyed. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

using CustomCommandFactory =
    std::function<void(const std::string& name, const CommandRow& row,
                       const SettingSheets& settings, std::unique_ptr<ScenarioCommand>& command)>;

class CommandParser {
public:
    static void AppendCustomCommandFactory(engine::Component& owner, CustomCommandFactory factory);
    // Factories of the current World whose owner still lives.
    static size_t CustomCommandFactoryCount();
    // Kept while `owner` lives, like the factories.
    static void ReserveCommandNames(engine::Component& owner, std::vector<std::string> names);
    // The names `owner`'s factories build, kept while it lives: an unknown name close to one
    // is reported with "did you mean".
    static void AnnounceCommandNames(engine::Component& owner, std::vector<std::string> names);

    explicit CommandParser(const SettingSheets& settings) : settings_(settings) {}

    ScenarioScript Parse(const std::vector<const Sheet*>& sheets) const;

private:
    struct Entry {
        engine::Handle<engine::Component> owner;
        CustomCommandFactory factory;
    };
    struct Reservation {
        engine::Handle<engine::Component> owner;
        std::vector<std::string> names;
    };
    struct Registrations {
        std::vector<Entry> chain;
        std::vector<Reservation> reservations;
        std::vector<Reservation> announced;
    };
    // The current World's; null without one.
    static Registrations* Current();
    static std::vector<CustomCommandFactory> LiveFactories();
    static std::vector<std::string> LiveNames(std::vector<Reservation> Registrations::*list);

    struct ChainView {
        std::vector<CustomCommandFactory> factories;
        std::vector<std::string> reserved;
        std::vector<std::string> known;  // every name a row may use, for "did you mean"
    };
    void ParseSheet(const Sheet& sheet, const ChainView& chain, ScenarioScript& script) const;

    const SettingSheets& settings_;
};

}  // namespace scenario
