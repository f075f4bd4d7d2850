/*
 * Turns the name in a scenario row's Command cell into a command object and holds the description
 * of each such command. A constant array pairs a registration with a builder function; an index
 * made on first use finds an entry by name. Build runs the entry's builder and then attaches its
 * registration, while BuildStandIn covers an If or ElseIf row that Build could not construct. The
 * listings walk the array itself, so they keep its order. Entries have static storage, so the
 * pointers and views handed out stay valid while the program runs.
 */
#include "platform/scenario/commands/StockCommands.h"

#include <iterator>
#include <unordered_map>

#include "platform/scenario/commands/CommandBg.h"
#include "platform/scenario/commands/CommandBgEvent.h"
#include "platform/scenario/commands/CommandCharacter.h"
#include "platform/scenario/commands/CommandEndScenario.h"
#include "platform/scenario/commands/CommandGraphicOff.h"
#include "platform/scenario/commands/CommandIf.h"
#include "platform/scenario/commands/CommandJump.h"
#include "platform/scenario/commands/CommandParam.h"
#include "platform/scenario/commands/CommandParticle.h"
#include "platform/scenario/commands/CommandSelection.h"
#include "platform/scenario/commands/CommandSendMessageByName.h"
#include "platform/scenario/commands/CommandSetParamTblCount.h"
#include "platform/scenario/commands/CommandSound.h"
#include "platform/scenario/commands/CommandSprite.h"
#include "platform/scenario/commands/CommandText.h"
#include "platform/scenario/commands/CommandWait.h"
#include "platform/scenario/commands/CommandWaitCustom.h"

namespace scenario {

namespace {

using Builder = std::unique_ptr<ScenarioCommand> (*)(const CommandRow&, const SettingSheets&);

// For commands that need nothing but their row. The settings parameter stays, unnamed, because
// each builder must have the Builder signature to fit in the table. T has to derive from
// ScenarioCommand for the returned pointer to convert.
template <typename T>
std::unique_ptr<ScenarioCommand> Plain(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<T>(row);
}

// The kind is a template argument because Builder is a plain function pointer and can carry no
// data of its own. Each kind thus gets its own function, whose address is a constant the table can
// hold.
template <CommandIf::Kind K>
std::unique_ptr<ScenarioCommand> Branch(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<CommandIf>(row, K);
}

// For commands whose constructor also takes the setting sheets. The reference is only passed on
// here, so the sheets must be alive when Build is called.
template <typename T>
std::unique_ptr<ScenarioCommand> WithSettings(const CommandRow& row,
                                              const SettingSheets& settings) {
    return std::make_unique<T>(row, settings);
}

// CharacterOff, SpriteOff and FadeOut share one class; the kind fixed here is what tells them
// apart, since the constructor is not given the command's name.
template <CommandGraphicOff::Kind K>
std::unique_ptr<ScenarioCommand> GraphicOff(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<CommandGraphicOff>(row, K);
}

// Se, Bgm, BgmStop and Voice share one class in the same way. A new kind needs its own line in the
// table, or no row can reach it.
template <CommandSound::Kind K>
std::unique_ptr<ScenarioCommand> Sound(const CommandRow& row, const SettingSheets&) {
    return std::make_unique<CommandSound>(row, K);
}

// Builds a page. The entry with the empty name points here, so a row without a command goes
// through the same lookup as the others.
std::unique_ptr<ScenarioCommand> Text(const CommandRow& row, const SettingSheets& settings) {
    return std::make_unique<CommandText>(row, settings);
}

// One line of the table. Both members are constants, so the whole array is built at compile time
// and is ready before any other static object could ask for it.
struct StockCommand {
    // A member that an entry leaves out takes its default: Jump, for one, names neither a block
    // role nor a wait. Designated initializers must follow the order in which the members are
    // declared.
    CommandRegistration registration;
    // Must be set in every entry, since Build calls it without a check for null.
    Builder build;
};

using Block = CommandBlock;
using Kind = CellKind;
using Waits = WaitsFor;

// The cells several commands share.
constexpr CellSpec kX{.column = "Arg4",
                      .kind = Kind::Number,
                      .fallback = "where it stands (a new one: the centre)",
                      .meaning = "X from the centre of its layer, in reference pixels"};
// In the Sprite example, 0 in Arg4 and 200 in Arg5 place the letter 200 reference pixels above the
// centre of its layer.
constexpr CellSpec kY{.column = "Arg5",
                      .kind = Kind::Number,
                      .fallback = "where it stands (a new one: the centre)",
                      .meaning = "Y from the centre of its layer, in reference pixels (y up)"};
// Fading commands share this spec, so the time sits in Arg6 for all of them:
// "Bg,BgSchoolRoad,,,,,0.5,,," leaves Arg2 to Arg5 empty and fades for half a second. The fallback
// is text that the command reference prints as it stands.
constexpr CellSpec kFade{.column = "Arg6",
                         .kind = Kind::Seconds,
                         .fallback = "0.2",
                         .meaning = "the fade time; instant while the player skips"};
constexpr CellSpec kSoundName{
    .column = "Arg1", .kind = Kind::Sound, .required = true, .meaning = "the sound to play"};
constexpr CellSpec kConditionCell{.column = "Arg1",
                                  .kind = Kind::Condition,
                                  .required = true,
                                  .meaning = "the branch runs when it holds"};

// None of these cells is required. With Arg1 empty the row is narration, and with Text empty the
// voice plays alone. In the example the five commas after Smile skip Arg3 to Arg6, so the line
// lands in Text.
constexpr CellSpec kTextCells[] = {
    {.column = "Arg1",
     .kind = Kind::Character,
     .fallback = "narration, without a name",
     .meaning = "who speaks; the name box shows the character's display name"},
    {.column = "Arg2",
     .kind = Kind::Pattern,
     .fallback = "the character's default pose",
     .meaning = "the character's pose for the line"},
    {.column = "Text",
     .kind = Kind::Text,
     .fallback = "the voice plays alone",
     .meaning = "the page's text"},
    {.column = "Voice",
     .kind = Kind::Sound,
     .fallback = "no voice",
     .meaning = "the voice of the line, played as the page begins",
     .whenRun = true},
    {.column = "PageCtrl",
     .kind = Kind::PageControl,
     .fallback = "waits for the tap",
     .meaning = "NoWait: goes on once the whole text is shown"},
};
constexpr CellSpec kJumpCells[] = {
    {.column = "Arg1", .kind = Kind::Label, .required = true, .meaning = "where the story goes"},
};
constexpr CellSpec kParamCells[] = {
    {.column = "Arg1",
     .kind = Kind::Assignments,
     .required = true,
     .meaning = "one or more assignments, separated by commas"},
};
// Serves If and ElseIf. Else and EndIf list no cells, as they have no condition to read.
constexpr CellSpec kIfCells[] = {kConditionCell};
// Each row carries one choice, so a set of three choices is three consecutive rows, each with its
// own label and text.
constexpr CellSpec kSelectionCells[] = {
    {.column = "Arg1",
     .kind = Kind::Label,
     .required = true,
     .meaning = "where the story goes when this choice is taken"},
    {.column = "Text", .kind = Kind::Text, .required = true, .meaning = "the choice's text"},
};
constexpr CellSpec kWaitCells[] = {
    {.column = "Arg1", .kind = Kind::Seconds, .required = true, .meaning = "how long to wait"},
};
// Arg3 has neither a fallback nor the required mark, so the command reference shows it as
// "optional".
constexpr CellSpec kSendMessageCells[] = {
    {.column = "Arg1",
     .kind = Kind::Name,
     .required = true,
     .meaning = "the path of the scene object (ScenarioUi/SimpleGame)"},
    {.column = "Arg2",
     .kind = Kind::Name,
     .required = true,
     .meaning = "the method its components answer to"},
    {.column = "Arg3",
     .kind = Kind::Text,
     .meaning = "an argument the target may read",
     .whenRun = true},
};
// The destination comes first and the source second: "SetParamTblCount,Count,TipsTbl" writes the
// row count of TipsTbl to Count.
constexpr CellSpec kTableCountCells[] = {
    {.column = "Arg1",
     .kind = Kind::Parameter,
     .required = true,
     .meaning = "the integer parameter that gets the count"},
    {.column = "Arg2", .kind = Kind::Table, .required = true, .meaning = "the table to count"},
};
// The columns go from Arg1 to Arg3 so that layer, position and fade keep the columns they have in
// the Character and Sprite rows. Arg2 is not read.
constexpr CellSpec kBgCells[] = {
    {.column = "Arg1", .kind = Kind::Picture, .required = true, .meaning = "the background"},
    {.column = "Arg3",
     .kind = Kind::Layer,
     .fallback = "the default Bg layer",
     .meaning = "a Bg layer"},
    kX,
    kY,
    kFade,
};
// Unlike Bg there is no layer cell, so a row cannot choose where the still goes.
constexpr CellSpec kBgEventCells[] = {
    {.column = "Arg1",
     .kind = Kind::Picture,
     .required = true,
     .meaning = "the event still (the gallery names it by this label)"},
    kX,
    kY,
    kFade,
};
// The effect's name is also the object's name: "Particle,Sakura,,,0,400,,,," is taken away by
// SpriteOff with Sakura in Arg1. There is no fade cell.
constexpr CellSpec kParticleCells[] = {
    {.column = "Arg1",
     .kind = Kind::Particle,
     .required = true,
     .meaning = "the effect; also the name SpriteOff takes it away by"},
    {.column = "Arg3",
     .kind = Kind::Layer,
     .fallback = "the default Sprite layer",
     .meaning = "the layer"},
    kX,
    kY,
};
// In the example Arg4 is -180 and Arg5 is empty, so only X is given; Y stays where the character
// stands, or at the centre for a new one.
constexpr CellSpec kCharacterCells[] = {
    {.column = "Arg1", .kind = Kind::Character, .required = true, .meaning = "the character"},
    {.column = "Arg2",
     .kind = Kind::Pattern,
     .fallback = "the character's default pose",
     .meaning = "the pose"},
    {.column = "Arg3",
     .kind = Kind::Layer,
     .fallback = "the default Character layer",
     .meaning = "the layer"},
    kX,
    kY,
    kFade,
};
constexpr CellSpec kCharacterOffCells[] = {
    {.column = "Arg1",
     .kind = Kind::Character,
     .required = true,
     .meaning = "the character to take away"},
    kFade,
};
// The fallback of Arg2 names a column, not a picture: a row with only Letter in Arg1 uses Letter
// both as the object's name and as its picture. To change the picture of an object already shown,
// keep Arg1 and give another Arg2.
constexpr CellSpec kSpriteCells[] = {
    {.column = "Arg1",
     .kind = Kind::Name,
     .required = true,
     .meaning = "the object's name; the same name again replaces its picture"},
    {.column = "Arg2", .kind = Kind::Picture, .fallback = "Arg1", .meaning = "the picture"},
    {.column = "Arg3",
     .kind = Kind::Layer,
     .fallback = "the default Sprite layer",
     .meaning = "the layer"},
    kX,
    kY,
    kFade,
};
// Arg1 must be the name given in Arg1 of the Sprite or Particle row, not the picture: the example
// removes Letter, though its picture is ItemLetter.
constexpr CellSpec kSpriteOffCells[] = {
    {.column = "Arg1",
     .kind = Kind::Name,
     .required = true,
     .meaning = "the object (or particle effect) to take away"},
    kFade,
};
constexpr CellSpec kFadeOutCells[] = {kFade};
constexpr CellSpec kSoundCells[] = {kSoundName};
// Arg2 decides which voice is cut. Voices of two different characters can sound together, while a
// second one for the same character ends the first.
constexpr CellSpec kVoiceCells[] = {
    kSoundName,
    {.column = "Arg2",
     .kind = Kind::Character,
     .fallback = "the narrator",
     .meaning = "whose voice: it cuts that character's previous voice only"},
};

// One line per command: its registration (name, block role, trigger wait, cells, what it
// waits for, an example, its purpose) and its builder.
constexpr StockCommand kStock[] = {
    {{.name = "",
      .cells = kTextCells,
      .waits = Waits::Tap,
      .example = ",Akari,Smile,,,,,「おはよう！」,,",
      .purpose = "A row with an empty Command cell is a page: a character's line (Arg1 set) "
                 "or narration."},
     &Text},
    {{.name = "Jump",
      .cells = kJumpCells,
      .example = "Jump,*Evening,,,,,,,,",
      .purpose = "Goes on at a label, of this sheet or another."},
     &Plain<CommandJump>},
    {{.name = "Param",
      .cells = kParamCells,
      .example = "Param,Money=Money+100,,,,,,,,",
      .purpose = "Writes parameters and table cells."},
     &Plain<CommandParam>},
    {{.name = "If",
      .block = Block::Opens,
      .cells = kIfCells,
      .example = "If,Money >= 100,,,,,,,,",
      .purpose = "Runs the rows up to the next ElseIf, Else or EndIf when the condition holds, "
                 "else goes to them."},
     &Branch<CommandIf::Kind::If>},
    {{.name = "ElseIf",
      .block = Block::Continues,
      .cells = kIfCells,
      .example = "ElseIf,MetAkari,,,,,,,,",
      .purpose = "A branch of the open If, taken when no branch before it was and its "
                 "condition holds."},
     &Branch<CommandIf::Kind::ElseIf>},
    {{.name = "Else",
      .block = Block::Continues,
      .example = "Else,,,,,,,,,",
      .purpose = "The open If's last branch, taken when no branch before it was."},
     &Branch<CommandIf::Kind::Else>},
    {{.name = "EndIf",
      .block = Block::Closes,
      .example = "EndIf,,,,,,,,,",
      .purpose = "Closes the open If."},
     &Branch<CommandIf::Kind::EndIf>},
    {{.name = "Selection",
      .block = Block::Choice,
      .cells = kSelectionCells,
      .waits = Waits::Choice,
      .example = "Selection,*Cafe,,,,,,駅前のカフェに寄る,,",
      .purpose = "One choice; consecutive Selection rows form one set, shown by the last of "
                 "them, and the story holds until the player picks one."},
     &Plain<CommandSelection>},
    {{.name = "Wait",
      .cells = kWaitCells,
      .waits = Waits::Time,
      .example = "Wait,1.5,,,,,,,,",
      .purpose = "Holds the story for a time."},
     &Plain<CommandWait>},
    {{.name = CommandWaitCustom::kId,
      .waits = Waits::Trigger,
      .example = "WaitCustom,,,,,,,,,",
      .purpose = "Holds the story until the custom input trigger is set (a game command "
                 "that waits gets this step by itself)."},
     &Plain<CommandWaitCustom>},
    {{.name = "SendMessageByName",
      .cells = kSendMessageCells,
      .waits = Waits::Target,
      .example = "SendMessageByName,ScenarioUi/SimpleGame,Play,,,,,,,",
      .purpose = "Calls a method of the components of a scene object, which may hold the "
                 "story until they are done."},
     &Plain<CommandSendMessageByName>},
    {{.name = "EndScenario",
      .example = "EndScenario,,,,,,,,,",
      .purpose = "Ends the story (the title opens); running off the end of a sheet does the "
                 "same."},
     &Plain<CommandEndScenario>},
    {{.name = "SetParamTblCount",
      .cells = kTableCountCells,
      .example = "SetParamTblCount,Count,TipsTbl,,,,,,,",
      .purpose = "Writes the number of rows of a table to an integer parameter."},
     &Plain<CommandSetParamTblCount>},
    {{.name = "Bg",
      .cells = kBgCells,
      .example = "Bg,BgSchoolRoad,,,,,0.5,,,",
      .purpose = "Shows a picture as the background of a layer, fading in over the old one; "
                 "ends the event mode."},
     &WithSettings<CommandBg>},
    {{.name = "BgEvent",
      .cells = kBgEventCells,
      .example = "BgEvent,ev_beach,,,,,1.0,,,",
      .purpose = "Shows an event still as the background: every character fades out, the "
                 "event mode starts and the gallery marks the still seen."},
     &WithSettings<CommandBgEvent>},
    {{.name = "Particle",
      .cells = kParticleCells,
      .example = "Particle,Sakura,,,0,400,,,,",
      .purpose = "Plays a particle effect of the particle setting as an object of its name."},
     &WithSettings<CommandParticle>},
    {{.name = "Character",
      .cells = kCharacterCells,
      .example = "Character,Akari,Smile,,-180,,,,,",
      .purpose = "Shows a character; the same label in another pose replaces the picture."},
     &WithSettings<CommandCharacter>},
    {{.name = "CharacterOff",
      .cells = kCharacterOffCells,
      .example = "CharacterOff,Akari,,,,,0.5,,,",
      .purpose = "Fades a character out."},
     &GraphicOff<CommandGraphicOff::Kind::CharacterOff>},
    {{.name = "Sprite",
      .cells = kSpriteCells,
      .example = "Sprite,Letter,ItemLetter,,0,200,,,,",
      .purpose = "Shows a picture as a named object of a layer."},
     &WithSettings<CommandSprite>},
    {{.name = "SpriteOff",
      .cells = kSpriteOffCells,
      .example = "SpriteOff,Letter,,,,,,,,",
      .purpose = "Fades a named object (or a particle effect) out."},
     &GraphicOff<CommandGraphicOff::Kind::SpriteOff>},
    {{.name = "FadeOut",
      .cells = kFadeOutCells,
      .example = "FadeOut,,,,,,1.0,,,",
      .purpose = "Fades every character out."},
     &GraphicOff<CommandGraphicOff::Kind::FadeOut>},
    {{.name = "Se",
      .cells = kSoundCells,
      .example = "Se,Se/Coin,,,,,,,,",
      .purpose = "Plays a sound effect; effects overlap, and none starts while the player "
                 "skips."},
     &Sound<CommandSound::Kind::Se>},
    {{.name = "Bgm",
      .cells = kSoundCells,
      .example = "Bgm,Bgm/Morning,,,,,,,,",
      .purpose = "Plays music, looped, in place of the music playing (the same music keeps "
                 "playing)."},
     &Sound<CommandSound::Kind::Bgm>},
    {{.name = "BgmStop", .example = "BgmStop,,,,,,,,,", .purpose = "Stops the music."},
     &Sound<CommandSound::Kind::BgmStop>},
    {{.name = "Voice",
      .cells = kVoiceCells,
      .example = "Voice,Voice/akari_001,Akari,,,,,,,",
      .purpose = "Plays a voice without a page; none starts while the player skips."},
     &Sound<CommandSound::Kind::Voice>},
};

// The index from name to entry. Its keys are views of the registrations' names and its values
// point into kStock, so nothing is copied and neither can dangle.
const std::unordered_map<std::string_view, const StockCommand*>& Table() {
    // Filled by a lambda that runs on the first call only, which lets the map be const afterwards.
    // The language makes this initialization safe when several threads arrive at once.
    static const std::unordered_map<std::string_view, const StockCommand*> table = [] {
        std::unordered_map<std::string_view, const StockCommand*> made;
        made.reserve(std::size(kStock));
        // The loop variable must be a reference, as its address is stored. emplace keeps the first
        // entry of a name: a second line with the same name would still be listed by Names and
        // Registrations, but Build would not reach it.
        for (const StockCommand& stock : kStock) made.emplace(stock.registration.name, &stock);
        return made;
    }();
    return table;
}

}  // namespace

// The two kinds of failure stay apart: null means the name is not a stock command, and an
// exception means the name is known but its row does not parse. The exception passes through
// unchanged, and the caller can then ask BuildStandIn for a replacement.
std::unique_ptr<ScenarioCommand> StockCommands::Build(std::string_view name, const CommandRow& row,
                                                      const SettingSheets& settings) {
    const auto& table = Table();
    // The match is exact, including case: "jump" does not find Jump.
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    std::unique_ptr<ScenarioCommand> command = it->second->build(row, settings);
    // The builders hand the constructors no registration, so it is attached here. Code that runs
    // inside a command's constructor cannot rely on having it.
    command->SetRegistration(it->second->registration);
    return command;
}

// Needs no settings, because the only class it makes is CommandIf, which is built from the row and
// a kind.
std::unique_ptr<ScenarioCommand> StockCommands::BuildStandIn(std::string_view name,
                                                             const CommandRow& row) {
    const auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    const CommandRegistration& registration = it->second->registration;
    // Only a row that opens or continues a block needs its place kept, since the later ElseIf,
    // Else and EndIf rows link to it. A Jump or Selection that failed gets null and can be left
    // out without breaking a block.
    if (registration.block != CommandBlock::Opens && registration.block != CommandBlock::Continues)
        return nullptr;
    // Of the branches only If and ElseIf read a cell, so only they fail to build.
    const CommandIf::Kind kind =
        registration.block == CommandBlock::Opens ? CommandIf::Kind::If : CommandIf::Kind::ElseIf;
    // The tag picks the constructor for a condition that cannot be read. The constructor Build
    // uses would meet the same bad cell and fail again.
    auto command = std::make_unique<CommandIf>(row, kind, CommandIf::Unreadable{});
    command->SetRegistration(registration);
    return command;
}

// The empty name counts as stock too, because the text row has an entry of its own.
bool StockCommands::IsStock(std::string_view name) {
    return Table().contains(name);
}

// Walks the array and not the index, because an unordered map has no dependable order. Callers may
// keep the pointers but do not own them.
std::vector<const CommandRegistration*> StockCommands::Registrations() {
    std::vector<const CommandRegistration*> all;
    all.reserve(std::size(kStock));
    for (const StockCommand& stock : kStock) all.push_back(&stock.registration);
    return all;
}

// Leaves out the text row, which has no name to show, so the result is one shorter than
// Registrations even though IsStock accepts the empty name.
std::vector<std::string_view> StockCommands::Names() {
    std::vector<std::string_view> names;
    for (const StockCommand& stock : kStock)
        if (!stock.registration.name.empty()) names.push_back(stock.registration.name);
    return names;
}

}  // namespace scenario
