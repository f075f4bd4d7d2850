/*
 * Maps the game's own command names to the code that builds them. A constant table holds, for each
 * kind, a description of the command and its cells together with a builder function, and the index
 * in the table is the kind. At boot the manager adds a factory to the command parser and tells it
 * which names are built and which are only reserved. For each row the factory is called with, the
 * name is looked up, the builder makes the command, and the table's description is attached to it.
 */
#include "game/commands/CustomCommandManager.h"

#include <array>
#include <unordered_map>

#include "game/commands/CustomCommandAvatarUpdate.h"
#include "game/commands/CustomCommandCheckStamina.h"
#include "game/commands/CustomCommandSelectionReset.h"
#include "game/commands/CustomCommandShowAnimation.h"
#include "game/commands/CustomCommandShowAnimationBg.h"
#include "game/commands/CustomCommandShowAnimationBgOff.h"
#include "game/commands/CustomCommandShowDialog.h"
#include "game/commands/CustomCommandShowHeader.h"
#include "game/commands/CustomCommandShowInterstitial.h"
#include "game/commands/CustomCommandShowLoading.h"
#include "game/commands/CustomCommandShowResultLoading.h"
#include "game/commands/CustomCommandShowRewardVideo.h"
#include "game/commands/CustomCommandShowSelection.h"
#include "game/commands/CustomCommandTimeStamp.h"
#include "game/commands/CustomCommandTodayTimeStamped.h"
#include "game/commands/CustomCommandVelnaText.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandParser.h"

namespace ADV {

namespace {

using Builder = std::unique_ptr<scenario::ScenarioCommand> (*)(const scenario::CommandRow&,
                                                               const scenario::SettingSheets&,
                                                               CustomCommandManager&);

// The builders share one signature so that they fit in the table as plain function pointers; the
// arguments this one does not need stay unnamed.
template <typename T>
std::unique_ptr<scenario::ScenarioCommand> FromRow(const scenario::CommandRow& row,
                                                   const scenario::SettingSheets&,
                                                   CustomCommandManager&) {
    return std::make_unique<T>(row);
}

// Built with the scene object the registry holds for it, fixed when the row is parsed.
template <typename T, engine::Handle<engine::SceneObject> CustomCommandManager::*Reference>
std::unique_ptr<scenario::ScenarioCommand> WithReference(const scenario::CommandRow& row,
                                                         const scenario::SettingSheets&,
                                                         CustomCommandManager& manager) {
    // The member to read is a template argument, so each use in the table becomes a function of
    // its own and needs no captured state, which a plain function pointer could not carry.
    return std::make_unique<T>(row, manager.*Reference);
}

// For a command whose constructor also reads the setting sheets; the sheets are passed on by
// reference, not held here.
template <typename T>
std::unique_ptr<scenario::ScenarioCommand> FromRowAndSettings(
    const scenario::CommandRow& row, const scenario::SettingSheets& dataManager,
    CustomCommandManager&) {
    return std::make_unique<T>(row, dataManager);
}

// The dialog command opens its dialogs under the ScenarioUi root.
std::unique_ptr<scenario::ScenarioCommand> ShowDialogFromRow(const scenario::CommandRow& row,
                                                             const scenario::SettingSheets&,
                                                             CustomCommandManager& manager) {
    // SystemUi may find nothing. The command is then still built, with an empty handle, and the
    // address of the transform is taken only when there is a UI.
    scenario::ScenarioUi* ui = manager.SystemUi();
    return std::make_unique<CustomCommandShowDialog>(
        row, ui ? engine::Handle<engine::SceneObject>(&ui->Transform())
                : engine::Handle<engine::SceneObject>());
}

// Keeps the description beside the builder so that the two cannot drift apart. The registration is
// handed out by address, so its storage has to outlive the commands and lists that refer to it;
// the constant table below gives it that.
struct GameCommand {
    scenario::CommandRegistration registration;
    Builder build = nullptr;  // null: not built yet
};

using M = CustomCommandManager;
using Kind = scenario::CellKind;
using Waits = scenario::WaitsFor;
using GameCell = scenario::CellSpec;

// In the VelnaText example, "Smile" is Arg2 and the empty cells after it are Arg3 to Arg5, which
// makes 0.5 the Arg6 described here.
constexpr GameCell kFadeCell{
    .column = "Arg6", .kind = Kind::Seconds, .fallback = "0.2", .meaning = "the fade time"};
// The fallbacks are text about what happens when a cell is empty, and some are whole phrases such
// as "her default pose". Only the heroine in Arg1 is required, so a row with nothing else filled
// in still satisfies the table.
constexpr GameCell kVelnaTextCells[] = {
    {.column = "Arg1", .kind = Kind::Character, .required = true, .meaning = "the heroine"},
    {.column = "Arg2",
     .kind = Kind::Pattern,
     .fallback = "her default pose",
     .meaning = "the pose"},
    {.column = "Arg3",
     .kind = Kind::Layer,
     .fallback = "the default Character layer",
     .meaning = "the layer"},
    {.column = "Arg4",
     .kind = Kind::Number,
     .fallback = "where she stands",
     .meaning = "X from the centre of the layer"},
    {.column = "Arg5",
     .kind = Kind::Number,
     .fallback = "where she stands",
     .meaning = "Y from the centre of the layer (y up)"},
    kFadeCell,
    {.column = "Text",
     .kind = Kind::Text,
     .fallback = "she is drawn, without a page",
     .meaning = "her line",
     .whenRun = true},
    {.column = "Voice",
     .kind = Kind::Sound,
     .fallback = "no voice",
     .meaning = "the voice of the line",
     .whenRun = true},
    {.column = "PageCtrl",
     .kind = Kind::PageControl,
     .fallback = "waits for the tap",
     .meaning = "NoWait: goes on once the whole text is shown"},
};
constexpr GameCell kShowHeaderCells[] = {
    {.column = "Arg1",
     .kind = Kind::Boolean,
     .fallback = "true",
     .meaning = "whether the header bar shows; read each time the row runs"},
};
// In the example row "ShowLoading,Choice,,,,,2" the tip is Choice and four empty cells stand for
// Arg2 to Arg5, so the 2 lands in Arg6 and means two seconds. The cells between are not described
// because the table lists only Arg1 and Arg6.
constexpr GameCell kShowLoadingCells[] = {
    {.column = "Arg1",
     .kind = Kind::Key,
     .fallback = "Random: any row",
     .meaning = "the tip, a key of TipsTbl{}"},
    {.column = "Arg6",
     .kind = Kind::Seconds,
     .fallback = "1",
     .meaning = "how long the loading screen stays"},
};
constexpr GameCell kShowSelectionCells[] = {
    {.column = "Arg1",
     .kind = Kind::Trigger,
     .fallback = "Open",
     .meaning = "the trigger fired on the selection object's Animator",
     .whenRun = true},
};
constexpr GameCell kShowResultLoadingCells[] = {
    {.column = "Arg1",
     .kind = Kind::Trigger,
     .fallback = "Show",
     .meaning = "the trigger fired on the result panel's Animator"},
};
// Neither label is marked as required, because which of them is read depends on the dialog's kind:
// a dialog with Close only has no use for Arg2, and InputName has none for Arg3.
constexpr GameCell kShowDialogCells[] = {
    {.column = "Arg1",
     .kind = Kind::Key,
     .required = true,
     .meaning = "the dialog's kind: a key of DialogTbl or one of the kinds with a dialog of "
                "their own (InputName, Review, ResetToday, EndPart, CharaEvent)"},
    {.column = "Arg2",
     .kind = Kind::Label,
     .meaning = "where the story goes after Yes (not read for a dialog with Close only)"},
    {.column = "Arg3",
     .kind = Kind::Label,
     .meaning = "where the story goes after No or Close (not read for InputName)"},
};
// One definition for both advert commands, so that their tag cell has the same column, fallback
// and wording.
constexpr GameCell kAdTagCell{.column = "Arg1",
                          .kind = Kind::Name,
                          .fallback = "Default",
                          .meaning = "the advert's tag, logged with the Ad event"};
// Both labels are required because both outcomes jump: a video watched to its reward goes to Arg2,
// and anything else goes to Arg3.
constexpr GameCell kShowRewardVideoCells[] = {
    kAdTagCell,
    {.column = "Arg2",
     .kind = Kind::Label,
     .required = true,
     .meaning = "where the story goes after a video watched to its reward"},
    {.column = "Arg3",
     .kind = Kind::Label,
     .required = true,
     .meaning = "where the story goes otherwise"},
};
constexpr GameCell kShowInterstitialCells[] = {kAdTagCell};
constexpr GameCell kShowAnimationCells[] = {
    {.column = "Arg1",
     .kind = Kind::Template,
     .required = true,
     .meaning = "the template under Prefabs/, with an Animator on its root"},
};
constexpr GameCell kShowAnimationBgCells[] = {
    {.column = "Arg1",
     .kind = Kind::Template,
     .required = true,
     .meaning = "the template under Prefabs/; the copy is named like it"},
};
// Described as a plain name, unlike the template cells of the two tables above, because the row
// refers to a copy already shown under that name and not to a template to load.
constexpr GameCell kShowAnimationBgOffCells[] = {
    {.column = "Arg1",
     .kind = Kind::Name,
     .required = true,
     .meaning = "the template name a ShowAnimationBg row showed"},
};
constexpr GameCell kTimeStampCells[] = {
    {.column = "Arg1",
     .kind = Kind::Parameter,
     .required = true,
     .meaning = "the string parameter that gets the stamp (undeclared: the preference store)"},
};
// Both outcomes leave by a label, so neither Arg2 nor Arg3 can be left out. The second path also
// writes the stamp, which is why a later row on the same day takes the first.
constexpr GameCell kTodayTimeStampedCells[] = {
    {.column = "Arg1",
     .kind = Kind::Parameter,
     .required = true,
     .meaning = "the stamp's string parameter"},
    {.column = "Arg2",
     .kind = Kind::Label,
     .required = true,
     .meaning = "where the story goes when the stamp is of today"},
    {.column = "Arg3",
     .kind = Kind::Label,
     .required = true,
     .meaning = "where the story goes otherwise, after stamping today"},
};
// The fallback "0" repeats the default that the constructor of CustomCommandCheckStamina passes
// when it parses Arg1; the two are written separately and have to agree. Arg2 is left out because
// the command does not read it. Arg3 is required here although a row without it still builds,
// since that constructor puts up with an empty label.
constexpr GameCell kCheckStaminaCells[] = {
    {.column = "Arg1",
     .kind = Kind::Integer,
     .fallback = "0",
     .meaning = "the stamina the next part needs"},
    {.column = "Arg3",
     .kind = Kind::Label,
     .required = true,
     .meaning = "where the story goes when the player gives up"},
};

// One line per command, in the order of its kind (0 to 15).
constexpr std::array<GameCommand, M::CommandCount> kCommands = {{
    {{.name = M::CommandVelnaText,
      .cells = kVelnaTextCells,
      .waits = Waits::Tap,
      .example = "VelnaText,べるな,Smile,,,,0.5,「似合いますか？」,,",
      .purpose = "A line of the heroine: draws her as Character does, shows her page as a "
                 "character line, then brings the avatar up to date."},
     &FromRowAndSettings<CustomCommandVelnaText>},
    {{.name = M::CommandSelectionReset,
      .example = "SelectionReset,,,,,,,,,",
      .purpose = "Closes the choices on show without choosing; a story waiting at them goes "
                 "on after the Selection rows."},
     &FromRow<CustomCommandSelectionReset>},
    {{.name = M::CommandShowHeader,
      .cells = kShowHeaderCells,
      .example = "ShowHeader,false,,,,,,,,",
      .purpose = "Shows or hides the header bar over the story."},
     &WithReference<CustomCommandShowHeader, &M::_header>},
    {{.name = M::CommandShowLoading,
      .waitsForTrigger = true,
      .cells = kShowLoadingCells,
      .waits = Waits::Trigger,
      .example = "ShowLoading,Choice,,,,,2,,,",
      .purpose = "Shows the loading screen with a tip; the story goes on when its time is "
                 "up."},
     &WithReference<CustomCommandShowLoading, &M::_loading>},
    {{.name = M::CommandShowSelection,
      .cells = kShowSelectionCells,
      .example = "ShowSelection,Open,,,,,,,,",
      .purpose = "Animates the selection object; the story does not wait."},
     &WithReference<CustomCommandShowSelection, &M::_selection>},
    {{.name = M::CommandShowResultLoading,
      .waitsForTrigger = true,
      .cells = kShowResultLoadingCells,
      .waits = Waits::Trigger,
      .example = "ShowResultLoading,,,,,,,,,",
      .purpose = "Shows the result panel; the story goes on once its animation has played "
                 "(the panel stays)."},
     &WithReference<CustomCommandShowResultLoading, &M::_resultLoading>},
    {{.name = M::CommandShowDialog,
      .waitsForTrigger = true,
      .cells = kShowDialogCells,
      .waits = Waits::Trigger,
      .example = "ShowDialog,RewardSelection,*WatchVideo,*Skip,,,,,,",
      .purpose = "Asks the player in a dialog and goes on at the label of the answer."},
     &ShowDialogFromRow},
    {{.name = M::CommandShowRewardVideo,
      .waitsForTrigger = true,
      .cells = kShowRewardVideoCells,
      .waits = Waits::Trigger,
      .example = "ShowRewardVideo,Bonus,*Rewarded,*NoReward,,,,,,",
      .purpose = "Plays a rewarded video and goes on at the label of its outcome."},
     &FromRow<CustomCommandShowRewardVideo>},
    {{.name = M::CommandShowInterstitial,
      .waitsForTrigger = true,
      .cells = kShowInterstitialCells,
      .waits = Waits::Trigger,
      .example = "ShowInterstitial,,,,,,,,,",
      .purpose = "Shows a full-screen advert; the story goes on when it closes, whatever "
                 "happened."},
     &FromRow<CustomCommandShowInterstitial>},
    {{.name = M::CommandShowAnimation,
      .waitsForTrigger = true,
      .cells = kShowAnimationCells,
      .waits = Waits::Trigger,
      .example = "ShowAnimation,HeartBurst,,,,,,,,",
      .purpose = "Plays a full-screen animation; the story goes on once it has played."},
     &WithReference<CustomCommandShowAnimation, &M::_animationParent>},
    {{.name = M::CommandShowAnimationBg,
      .cells = kShowAnimationBgCells,
      .example = "ShowAnimationBg,PetalsBg,,,,,,,,",
      .purpose = "Shows a background animation in place of the ones shown so far; the story "
                 "does not wait."},
     &WithReference<CustomCommandShowAnimationBg, &M::_animationBgParent>},
    {{.name = M::CommandShowAnimationBgOff,
      .cells = kShowAnimationBgOffCells,
      .example = "ShowAnimationBgOff,PetalsBg,,,,,,,,",
      .purpose = "Takes a background animation away."},
     &WithReference<CustomCommandShowAnimationBgOff, &M::_animationBgParent>},
    {{.name = M::CommandTimeStamp,
      .cells = kTimeStampCells,
      .example = "TimeStamp,LoginDay,,,,,,,,",
      .purpose = "Stamps the current local time into a parameter and refreshes the "
                 "auto-save."},
     &FromRow<CustomCommandTimeStamp>},
    {{.name = M::CommandTodayTimeStamped,
      .cells = kTodayTimeStampedCells,
      .example = "TodayTimeStamped,LoginDay,*SeenToday,*FirstToday,,,,,,",
      .purpose = "Branches once a day: to the first label when the stamp is of today (by "
                 "the day of the month), else stamps today and goes to the second."},
     &FromRow<CustomCommandTodayTimeStamped>},
    {{.name = M::CommandAvatarUpdate,
      .example = "AvatarUpdate,,,,,,,,,",
      .purpose = "The avatar takes the avatar parameters as they are now."},
     &FromRow<CustomCommandAvatarUpdate>},
    {{.name = M::CommandCheckStamina,
      .waitsForTrigger = true,
      .cells = kCheckStaminaCells,
      .waits = Waits::Trigger,
      .example = "CheckStamina,3,,*NoStamina,,,,,,",
      .purpose = "Goes on with enough stamina; otherwise tells the player and offers the "
                 "daily recovery video, or goes to the label when they give up."},
     &FromRow<CustomCommandCheckStamina>},
}};

// Built on first use and kept for the process; the keys view the constant names.
const std::unordered_map<std::string_view, int>& Lookup() {
    // A function-local static is initialised once, even when several threads arrive together. Its
    // string views stay valid because the names they point to are constants that last as long as
    // the program.
    static const std::unordered_map<std::string_view, int> lookup = [] {
        std::unordered_map<std::string_view, int> map;
        map.reserve(CustomCommandManager::CommandCount);
        // The position in the table becomes the kind, so VelnaText gets 0 and CheckStamina 15;
        // moving an entry changes its number. emplace keeps the first of two equal names, so a
        // repeated name would leave the later entry out of reach by name.
        for (int kind = 0; kind < CustomCommandManager::CommandCount; ++kind)
            map.emplace(kCommands[kind].registration.name, kind);
        return map;
    }();
    return lookup;
}

}  // namespace

// The pointers lead into the constant table: they stay valid for the whole run, and the caller
// must not delete them. They come in the order of the kinds, without the entries that have no
// builder.
std::vector<const scenario::CommandRegistration*> CustomCommandManager::Registrations() const {
    std::vector<const scenario::CommandRegistration*> all;
    all.reserve(kCommands.size());
    for (const GameCommand& game : kCommands)
        if (game.build) all.push_back(&game.registration);
    return all;
}

// The name has to match exactly, upper and lower case included. A hit says only that the name is
// in the table, not that it can be built, so CreateCustomCommand asks IsBuilt as well.
std::optional<int> CustomCommandManager::CommandKindOf(std::string_view name) {
    const auto& lookup = Lookup();
    auto it = lookup.find(name);
    if (it == lookup.end()) return std::nullopt;
    return it->second;
}

// The range is tested before the table is indexed, so a kind of -1 or CommandCount gives false
// instead of reading outside the array.
bool CustomCommandManager::IsBuilt(int kind) {
    return kind >= 0 && kind < CommandCount && kCommands[kind].build != nullptr;
}

// The counterpart of Registrations, as names instead of descriptions. The list is empty as long as
// each entry has a builder.
std::vector<std::string> CustomCommandManager::NotBuiltCommandNames() {
    std::vector<std::string> names;
    for (int kind = 0; kind < CommandCount; ++kind)
        if (!IsBuilt(kind)) names.emplace_back(kCommands[kind].registration.name);
    return names;
}

// Runs its body once for each manager. The flag is set before anything is registered, so a second
// call, even one made during the first, does not append another factory.
void CustomCommandManager::OnBootInit() {
    if (appended_) return;
    appended_ = true;
    // The factory captures a handle and not `this`, because the parser holds on to the function
    // and may call it when the manager is gone. The handle then gives null and the command stays
    // as it was.
    engine::Handle<CustomCommandManager> self(*this);
    scenario::CommandParser::AppendCustomCommandFactory(
        *this, [self](const std::string& id, const scenario::CommandRow& row,
                      const scenario::SettingSheets& dataManager,
                      std::unique_ptr<scenario::ScenarioCommand>& command) {
            if (CustomCommandManager* manager = self.Get())
                manager->CreateCustomCommand(id, row, dataManager, command);
        });
    // Names without a builder are reserved here and those with one are announced below. Both lists
    // rest on IsBuilt, so each kind lands in exactly one of them, and giving an entry a builder
    // moves its name across without a change here.
    scenario::CommandParser::ReserveCommandNames(*this, NotBuiltCommandNames());
    std::vector<std::string> built;
    for (int kind = 0; kind < CommandCount; ++kind)
        if (IsBuilt(kind)) built.emplace_back(kCommands[kind].registration.name);
    scenario::CommandParser::AnnounceCommandNames(*this, std::move(built));
}

// A UI set through the registered field is used as it is; the world is searched only when the
// handle is empty, and what is found is kept for the next call. The result can still be null, so
// callers have to test it, and a failed search is repeated next time.
scenario::ScenarioUi* CustomCommandManager::SystemUi() {
    if (!_systemUi) _systemUi = scenario::ScenarioUi::Find(GetWorld());
    return _systemUi.Get();
}

// `command` goes in and out: it may already hold what an earlier factory built. Each early return
// leaves it untouched, so an empty id, an unknown name or an entry without a builder does not wipe
// out that result.
void CustomCommandManager::CreateCustomCommand(
    const std::string& id, const scenario::CommandRow& row,
    const scenario::SettingSheets& dataManager,
    std::unique_ptr<scenario::ScenarioCommand>& command) {
    if (id.empty()) return;
    const std::optional<int> kind = CommandKindOf(id);
    // Not built yet: left to what the chain built so far (lint names the row).
    if (!kind || !IsBuilt(*kind)) return;
    const GameCommand& game = kCommands[*kind];
    // Replaces whatever the pointer held, so for the names in this table the manager wins over
    // factories that ran before it. A CheckStamina row, for example, finds kind 15 and is built by
    // FromRow from the row alone.
    command = game.build(row, dataManager, *this);
    // Comes after the build because it needs the finished object. It is done here for all kinds at
    // once, so the builders need not attach the description themselves, and the one attached is
    // from the same table entry as the builder.
    command->SetRegistration(game.registration);
}

}  // namespace ADV
