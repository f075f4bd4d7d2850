#pragma once
// What the parser, lint and the command reference know of a command besides how to build it,
// given once where the command's name is registered (a line of the stock table, a line of a
// game's command table): its part in a block, whether the stock wait step ("WaitCustom")
// follows its row, and for authors its cells, what it waits for, an example row and its
// purpose.
//
//   static constexpr CellSpec kHoldCells[] = {
//       {.column = "Arg1", .kind = CellKind::Seconds, .fallback = "1", .meaning = "how long"},
//   };
//   static constexpr CommandRegistration kHold{.name = "Hold", .waitsForTrigger = true,
//       .cells = kHoldCells, .waits = WaitsFor::Trigger, .example = "Hold,2",
//       .purpose = "Holds the story."};
//   auto command = std::make_unique<CommandHold>(row);
//   command->SetRegistration(kHold);  // by the table that built it
//
// The parser links If/ElseIf/Else/EndIf and runs of Selection by the block role of the
// registration, never by the row's name, so a command of another name may take the role
// (it must then be a CommandIf or a CommandSelection, the classes the parser links).
// `novel lint` reports a filled cell that the registration does not list; a test keeps the
// lists true to the cells each command's class reads (CommandRow::ReadSlots).
// A registration must outlive the commands that point at it: tables are static.
// Not here: whether a command may hold the story (ScenarioCommand::MayWait). That depends on
// the row (a Wait of 0 seconds, a row without text) and on the parser's linking (only the
// last Selection of a run shows the choices), so it stays a question to the command.
#include <cstdint>
#include <span>
#include <string_view>

namespace scenario {

enum class CommandBlock : uint8_t {
    None,
    Opens,      // If: its branches and its end are linked to it
    Continues,  // ElseIf, Else: a branch of the innermost open block
    Closes,     // EndIf: ends the innermost open block
    Choice,     // Selection: consecutive rows form one set, the last shows it
};

// What a cell holds, as an author writes it.
enum class CellKind : uint8_t {
    Text,  // shown to the player
    Name,  // a free name: an object, a method, a tag
    Integer,
    Seconds,      // a number of seconds, 0 or more
    Number,       // a coordinate or another decimal number
    Boolean,      // true or false
    Label,        // *Name or Name of a label row
    Parameter,    // a parameter name of the parameter sheet (or a cell address)
    Table,        // a table sheet's name (TipsTbl or TipsTbl{})
    Column,       // a column of a table sheet
    Condition,    // an If condition
    Assignments,  // Param assignments
    Picture,      // a label of the file setting
    Pattern,      // a pattern of a character or picture label
    Layer,        // a name of the layer setting
    Character,    // a label of the character setting
    Particle,     // a label of the particle setting
    Sound,        // a sound name (a path below the sound folder, without extension)
    Template,     // a template (resource path below templates/)
    Key,          // a row key of a table sheet, or one of a fixed set of words
    Trigger,      // an Animator trigger of a template
    PageControl,  // empty or NoWait
};

std::string_view CellKindName(CellKind kind);

struct CellSpec {
    std::string_view column{};  // "Arg1".."Arg6", "Text", "Voice", "PageCtrl"
    CellKind kind = CellKind::Text;
    bool required = false;
    // What an empty optional cell means ("0.2", "the default Bg layer"); empty: nothing.
    std::string_view fallback{};
    std::string_view meaning{};
    // Read only when the row plays: neither the parser nor lint looks at it.
    bool whenRun = false;
};

// What the story waits for after the row.
enum class WaitsFor : uint8_t {
    Nothing,
    Tap,      // the page: the player's tap
    Time,     // a number of seconds
    Trigger,  // the custom input trigger: an answer, an advert, an animation
    Choice,   // the player's choice
    Target,   // whatever the object a row calls decides
};

std::string_view WaitsForName(WaitsFor wait);

struct CommandRegistration {
    std::string_view name{};
    CommandBlock block = CommandBlock::None;
    // The story holds after the row until the custom input trigger is set.
    bool waitsForTrigger = false;
    // Every cell the command reads besides Command, in column order.
    std::span<const CellSpec> cells{};
    WaitsFor waits = WaitsFor::Nothing;
    // One row of a scenario sheet, in its columns from Command on (Command,Arg1,...).
    std::string_view example{};
    // One sentence for the command reference.
    std::string_view purpose{};

    const CellSpec* FindCell(std::string_view column) const {
        for (const CellSpec& cell : cells)
            if (cell.column == column) return &cell;
        return nullptr;
    }
};

}  // namespace scenario
