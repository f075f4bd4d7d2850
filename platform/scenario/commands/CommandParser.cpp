/*
 * Turns sheets into one script of commands, collecting faults in the script as errors instead of
 * stopping at the first. Parse takes one copy of the registered factories and names, runs
 * ParseSheet on the sheets in order so that indices run on across them, and checks the jump labels
 * last. ParseSheet builds the commands row by row, links If blocks and choice rows as it goes, and
 * closes the sheet with an end command. Registrations live in the world's context and are dropped
 * once their owner component is gone.
 */
#include "platform/scenario/commands/CommandParser.h"

#include <algorithm>
#include <exception>

#include "platform/engine/NameSuggestion.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandEndScenario.h"
#include "platform/scenario/commands/CommandIf.h"
#include "platform/scenario/commands/CommandSelection.h"
#include "platform/scenario/commands/CommandWaitCustom.h"
#include "platform/scenario/commands/StockCommands.h"
#include "platform/scenario/sheets/SheetHeader.h"

namespace scenario {

// Null when there is no current world; the readers below then return empty lists, and parsing goes
// on with the stock commands alone.
CommandParser::Registrations* CommandParser::Current() {
    engine::World* world = engine::World::Current();
    return world ? &world->Context().Get<Registrations>() : nullptr;
}

void CommandParser::AppendCustomCommandFactory(engine::Component& owner,
                                               CustomCommandFactory factory) {
    // The owner is kept as a handle, which turns false when the component is gone, so nothing has
    // to unregister.
    owner.GetWorld().Context().Get<Registrations>().chain.push_back(
        Entry{engine::Handle<engine::Component>(owner), std::move(factory)});
}

std::vector<CustomCommandFactory> CommandParser::LiveFactories() {
    std::vector<CustomCommandFactory> live;
    Registrations* registrations = Current();
    if (!registrations) return live;
    auto& chain = registrations->chain;
    // Dead entries are removed here, on reading, before the factories are copied in the order they
    // were appended.
    std::erase_if(chain, [](const Entry& e) { return !e.owner; });
    live.reserve(chain.size());
    for (const Entry& e : chain) live.push_back(e.factory);
    return live;
}

void CommandParser::ReserveCommandNames(engine::Component& owner, std::vector<std::string> names) {
    owner.GetWorld().Context().Get<Registrations>().reservations.push_back(
        Reservation{engine::Handle<engine::Component>(owner), std::move(names)});
}

void CommandParser::AnnounceCommandNames(engine::Component& owner, std::vector<std::string> names) {
    owner.GetWorld().Context().Get<Registrations>().announced.push_back(
        Reservation{engine::Handle<engine::Component>(owner), std::move(names)});
}

// The member pointer picks the list, so reserved and announced names share the same pruning and
// copying.
std::vector<std::string> CommandParser::LiveNames(std::vector<Reservation> Registrations::*list) {
    std::vector<std::string> names;
    Registrations* registrations = Current();
    if (!registrations) return names;
    auto& all = registrations->*list;
    std::erase_if(all, [](const Reservation& r) { return !r.owner; });
    for (const Reservation& r : all) names.insert(names.end(), r.names.begin(), r.names.end());
    return names;
}

size_t CommandParser::CustomCommandFactoryCount() {
    // Counting goes through LiveFactories, so it also drops the entries of dead owners.
    return LiveFactories().size();
}

ScenarioScript CommandParser::Parse(const std::vector<const Sheet*>& sheets) const {
    ScenarioScript script;
    size_t rows = 0;
    // The extra one per sheet is its closing end command. Two sheets of 30 and 32 rows give 31 +
    // 33 = 64, and 64 + 64 / 16 = 68 places are reserved, which leaves some room for added wait
    // steps.
    for (const Sheet* sheet : sheets) rows += sheet->Rows().size() + 1;
    script.Reserve(rows + rows / 16);
    // A copy: a factory that appends another changes the chain of the next parse only.
    ChainView chain{LiveFactories(), LiveNames(&Registrations::reservations),
                    LiveNames(&Registrations::announced)};
    // known starts with the announced names and gains the stock and reserved ones; it only feeds
    // the spelling hint for unknown commands.
    for (std::string_view stock : StockCommands::Names()) chain.known.emplace_back(stock);
    chain.known.insert(chain.known.end(), chain.reserved.begin(), chain.reserved.end());
    for (const Sheet* sheet : sheets) ParseSheet(*sheet, chain, script);

    std::vector<std::string> labels;  // gathered for the first unknown one only
    // Runs after all sheets are parsed, because a jump may lead to a label further down or in a
    // later sheet.
    for (const auto& command : script.Commands()) {
        for (const std::string& label : command->JumpLabels()) {
            if (label.empty() || script.KnowsLabel(label)) continue;
            if (labels.empty())
                for (const ScenarioScript::LabelPlace& place : script.Labels())
                    labels.emplace_back(place.name);
            script.AddError(command->ToErrorString("unknown label '" + label + "'" +
                                                   engine::NameSuggestion::Hint(label, labels)));
        }
    }
    return script;
}

void CommandParser::ParseSheet(const Sheet& sheet, const ChainView& chain,
                               ScenarioScript& script) const {
    // A header fault would make every row below it a fault of its own: the sheet is reported
    // once, at its header, and not read.
    const std::vector<SheetHeader::Fault> faults = SheetHeader::Check(
        sheet, {"Command"},
        {"Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Text", "Voice", "PageCtrl"});
    if (!faults.empty()) {
        std::optional<size_t> commandColumn = sheet.Column("Command");
        for (const SheetHeader::Fault& fault : faults) {
            script.AddError(sheet.ErrorAt(1, fault.text +
                                                 "; the columns are Command, Arg1 to Arg6, "
                                                 "Text, Voice and PageCtrl; the sheet is "
                                                 "skipped"));
            // Where the header check points at a cell for Command, that cell serves as the command
            // column, so the labels below can still be found.
            if (fault.name == "Command" && fault.cell) commandColumn = fault.cell;
        }
        // Hands over the label names of the skipped sheet without a position, since none of its
        // commands are built. The test for '*' keeps plain command names from being taken for
        // labels.
        for (const SheetRow& row : sheet.Rows())
            if (auto label = CommandRow::LabelText(row.Cell(commandColumn));
                label && row.Cell(commandColumn).starts_with('*'))
                script.AddUnreadLabel(std::string(*label));
        return;
    }
    const CommandRow::Columns columns = CommandRow::ResolveColumns(sheet);
    const std::shared_ptr<const CommandRow::Origin> origin = CommandRow::OriginOf(sheet);

    // The stack of Ifs still open, innermost last. It is local to the sheet, so a block cannot
    // reach into the next one.
    std::vector<CommandIf*> openIfs;
    CommandSelection* lastSelection = nullptr;
    int lastLine = 1;
    std::string name;

    for (const SheetRow& sheetRow : sheet.Rows()) {
        // Counted before any row is skipped, so comment, label and blank rows move the sheet's end
        // line too.
        lastLine = std::max(lastLine, sheetRow.line);
        std::string_view commandCell = sheetRow.Cell(columns.command);
        if (commandCell.size() >= 2 && commandCell[0] == '/' && commandCell[1] == '/') continue;
        if (!commandCell.empty() && commandCell.front() == '*') {
            // A label gets script.Size() as its place, the index of the next command added. After
            // 12 commands it points at 12; on the last row of a sheet it points at the closing end
            // command.
            auto label = CommandRow::LabelText(commandCell);
            // With an empty message the text ends in a two-character separator, which is cut off.
            // The place is stored with the label so that a second definition can name the first.
            std::string where = sheet.ErrorAt(sheetRow.line, "");
            where.resize(where.size() - 2);  // "file:line"
            std::string first;
            if (!label) {
                script.AddError(sheet.ErrorAt(sheetRow.line,
                                              "'" + std::string(commandCell) + "' is not a label"));
            } else if (!script.AddLabel(std::string(*label), script.Size(), where, &first)) {
                script.AddError(sheet.ErrorAt(sheetRow.line, "label '" + std::string(*label) +
                                                                 "' is defined twice (first at " +
                                                                 first + ")"));
            }
            // Text written on a label row would vanish from the story without a word.
            for (size_t slot = 1; slot < CommandRow::kSlots; ++slot) {
                const size_t at = origin->slots[slot];
                // SIZE_MAX marks a column this sheet does not have.
                if (at == SIZE_MAX || sheetRow.Cell(at).empty()) continue;
                script.AddError(sheet.ErrorAt(
                    sheetRow.line, "a label row reads only its Command cell; " +
                                       sheet.Header()[at] + " '" + std::string(sheetRow.Cell(at)) +
                                       "' is not read"));
                // One error per label row is enough, so only the first filled cell is named.
                break;
            }
            continue;
        }
        // Without a command name a row may still hold text, so it is skipped only when all its
        // cells are empty.
        if (commandCell.empty()) {
            bool any = false;
            for (std::string_view cell : sheetRow.cells) any = any || !cell.empty();
            if (!any) continue;
        }

        CommandRow row(origin, sheetRow);
        name.assign(commandCell);
        std::unique_ptr<ScenarioCommand> command;
        std::string buildError;
        try {
            command = StockCommands::Build(name, row, settings_);
            // Every factory runs, even when a stock command was built, and gets the command by
            // reference, so a later one can fill in or replace what is there.
            for (const CustomCommandFactory& factory : chain.factories)
                factory(name, row, settings_, command);
        } catch (const CommandRowError& e) {
            // This error is thrown with the row's place already in its text; other exceptions get
            // the place and the command name added below.
            buildError = e.what();
        } catch (const std::exception& e) {
            buildError = row.ErrorAt("command '" + name + "': " + e.what());
        }
        if (!buildError.empty()) {
            script.AddError(std::move(buildError));
            // A branch that cannot be read still takes its place in its block.
            command = StockCommands::BuildStandIn(name, row);
            if (!command) continue;
        }
        // Tells apart three cases: no name at all, a name reserved but built by nobody, and a name
        // not known, which gets a spelling hint.
        if (!command) {
            if (name.empty())
                script.AddError(row.ErrorAt("row has no command, character or text"));
            else if (std::ranges::find(chain.reserved, name) != chain.reserved.end())
                script.AddError(row.ErrorAt("command '" + name + "' is not built yet"));
            else
                script.AddError(row.ErrorAt("unknown command '" + name + "'" +
                                            engine::NameSuggestion::Hint(name, chain.known)));
            continue;
        }

        // Taken before the move into the script empties command; the script owns the object from
        // then on.
        ScenarioCommand* built = command.get();
        built->Row().NoteReads(row.ReadSlots());
        const CommandRegistration* registration = built->Registration();
        const CommandBlock block = registration ? registration->block : CommandBlock::None;
        std::vector<std::string> extra = built->ExtraCommandIds();
        // The index is fixed here, before a wait step may follow, and is what the If links are
        // made from.
        size_t index = script.Add(std::move(command));

        // Casts only where the registration says so: most rows are text, and a cast per row
        // shows in the build time of a long story.
        auto* selection =
            block == CommandBlock::Choice ? dynamic_cast<CommandSelection*>(built) : nullptr;
        if (selection) {
            // In a run of choice rows only the last one shows the choices: of three in a row, the
            // first two are switched off. Label, comment and blank rows were skipped above, so
            // they do not break the run.
            if (lastSelection) lastSelection->SetShowsChoices(false);
            lastSelection = selection;
        } else {
            lastSelection = nullptr;
        }
        const bool inBlock = block == CommandBlock::Opens || block == CommandBlock::Continues ||
                             block == CommandBlock::Closes;
        CommandIf* branch = inBlock ? dynamic_cast<CommandIf*>(built) : nullptr;
        if ((block == CommandBlock::Choice && !selection) || (inBlock && !branch)) {
            // A table that gives a role to a class the parser cannot link.
            script.AddError(row.ErrorAt("command '" + name +
                                        "' is registered with a block role its class does not "
                                        "take (not a CommandIf or CommandSelection)"));
        }
        if (branch) {
            switch (block) {
                case CommandBlock::Opens:
                    openIfs.push_back(branch);
                    break;
                case CommandBlock::Continues:
                    // A branch row out of place is reported but stays in the script unlinked,
                    // where it does nothing when played.
                    if (openIfs.empty() || openIfs.back()->HasElse()) {
                        script.AddError(row.ErrorAt(openIfs.empty() ? name + " without If"
                                                                    : name + " after Else"));
                    } else {
                        openIfs.back()->AddBranch(branch, index);
                    }
                    break;
                case CommandBlock::Closes:
                    if (openIfs.empty()) {
                        script.AddError(row.ErrorAt(name + " without If"));
                    } else {
                        // The block goes on at the row after EndIf, and popping makes the
                        // enclosing If the one that takes further branches.
                        openIfs.back()->Close(index + 1);
                        openIfs.pop_back();
                    }
                    break;
                case CommandBlock::None:
                case CommandBlock::Choice:
                    break;
            }
        }

        // One wait step, whether the registration asks for it or the command's own ids do.
        bool holds = registration && registration->waitsForTrigger;
        for (const std::string& id : extra) {
            if (id == CommandWaitCustom::kId)
                holds = true;
            else
                script.AddError(row.ErrorAt("unknown extra command id '" + id + "'"));
        }
        // A single flag, so a command that asks for the wait both ways gets one step. It is added
        // right after its command and built from the same row, so its messages name that row.
        if (holds) {
            script.Add(std::make_unique<CommandWaitCustom>(row));
            // The wait step stands between this row and the next, so a choice row after it starts
            // a new run.
            lastSelection = nullptr;
        }
    }

    // The sheet's own end: running off it ends the scenario instead of entering the next.
    SheetRow endRow;
    endRow.line = lastLine + 1;
    size_t end = script.Add(std::make_unique<CommandEndScenario>(CommandRow(origin, endRow)));
    // Ifs left open are closed at the end command, so a block that runs out ends the scenario and
    // does not enter the next sheet.
    for (CommandIf* open : openIfs) {
        script.AddError(open->ToErrorString("If is not closed by EndIf"));
        open->Close(end);
    }
}

}  // namespace scenario
