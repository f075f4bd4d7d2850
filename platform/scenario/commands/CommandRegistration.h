#pragma once
// What the parser needs to know of a command besides how to build it, given once where the
// command's name is registered (a line of the stock table, a line of a game's command table):
// its part in a block, and whether the stock wait step ("WaitCustom") follows its row.
//
//   static constexpr CommandRegistration kHold{.name = "Hold", .waitsForTrigger = true};
//   auto command = std::make_unique<CommandHold>(row);
//   command->SetRegistration(kHold);  // by the table that built it
//
// The parser links If/ElseIf/Else/EndIf and runs of Selection by the block role of the
// registration, never by the row's name, so a command of another name may take the role
// (it must then be a CommandIf or a CommandSelection, the classes the parser links).
// A registration must outlive the commands that point at it: tables are static.
// Not here: whether a command may hold the story (ScenarioCommand::MayWait). That depends on
// the row (a Wait of 0 seconds, a row without text) and on the parser's linking (only the
// last Selection of a run shows the choices), so it stays a question to the command.
#include <cstdint>
#include <string_view>

namespace scenario {

enum class CommandBlock : uint8_t {
    None,
    Opens,      // If: its branches and its end are linked to it
    Continues,  // ElseIf, Else: a branch of the innermost open block
    Closes,     // EndIf: ends the innermost open block
    Choice,     // Selection: consecutive rows form one set, the last shows it
};

struct CommandRegistration {
    std::string_view name;
    CommandBlock block = CommandBlock::None;
    // The story holds after the row until the custom input trigger is set.
    bool waitsForTrigger = false;
};

}  // namespace scenario
