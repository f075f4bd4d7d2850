#pragma once
// "ShowDialog", Arg1 the dialog kind, Arg2 the label for Yes, Arg3 the label for No: asks the
// player and holds the story at the row until the answer, which may first store the name,
// cost 4000 coins or play a rewarded video. Most texts come from the table "DialogTbl" (see
// DialogTable); the kinds that have dialogs of their own use those.
//
//   InputName                  name entry (table texts); Yes stores last_name, first_name and
//                              "last first" as player_name, then Arg2. The fields start with
//                              the names stored so far. No Arg3.
//   Review                     the review request; Yes Arg2, No Arg3. Once the player has
//                              reviewed it is not shown, and the story takes Arg3 at once.
//   ResetToday                 the daily-reset dialog with the header hidden; Yes a video
//   EndPart                    the end-of-part dialog; Yes a video
//   CharaEvent                 the character-event dialog; Yes pays 4000 coins and takes Arg2,
//                              or with fewer shows CoinEmpty, whose Close asks again
//   RewardSelection,           table texts; Yes a video
//   RewardByteSelection
//   StaminaMax, CoinEmpty      table texts, only the No button (an OK text is not shown); No Arg3
//   any other row of the table table texts; Yes Arg2, No Arg3
//
// A video rewarded takes Arg2; an advert error dialog's Close, and a video closed before its
// reward, take Arg3. The header comes back with whichever way the reset dialog ends.
// A dialog answers once: a second press before it has gone does nothing. An answer whose
// label is none (the cell did not parse: one error line when the sheet was read) lets the
// story go on at the next row. A kind whose table row is missing or gives no button to
// answer with opens nothing: one error line, and the story goes on at the next row.
// `novel lint` names each of these, a missing label and one that does not exist. Answers
// that come after the story left the row's wait do nothing.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"
#include "platform/scenario/runtime/WaitTicket.h"

namespace scenario {
class ScenarioEngine;
class ScenarioParams;
}  // namespace scenario

namespace ADV {

class CustomCommandShowDialog : public scenario::ScenarioCommand {
public:
    static constexpr int CharaEventCost = 4000;

    // `transform`: the parent of most of its dialogs (the ScenarioUi root's object); when it
    // is none the ScenarioUi is looked up when the command runs.
    CustomCommandShowDialog(const scenario::CommandRow& row,
                            engine::Handle<engine::SceneObject> transform);

    void DoCommand(scenario::ScenarioEngine& engine) override;
    std::vector<std::string> JumpLabels() const override;
    void Lint(const scenario::LintContext& context,
              std::vector<std::string>& problems) const override;

    const std::string& DialogType() const { return _dialogType; }
    const std::string& YesJumpLabel() const { return _yesJumpLabel; }
    const std::string& NoJumpLabel() const { return _noJumpLabel; }

private:
    enum class Kind {
        InputName,
        Review,
        ResetToday,
        EndPart,
        CharaEvent,
        Reward,  // RewardSelection, RewardByteSelection
        Notice,  // StaminaMax, CoinEmpty
        Other,
    };
    // What a run of the row needs, copied into the answers' callbacks: a dialog can outlive
    // the command (the sheets rebuilt while it is up).
    struct Ask {
        std::string type;
        Kind kind = Kind::Other;
        std::string yes;
        std::string no;
        engine::Handle<engine::SceneObject> transform;
        std::string where;  // "file:line: " of the row, for run-time error lines
    };
    static Kind KindOf(const std::string& type);
    static bool UsesTable(Kind kind);
    static std::optional<std::string> TableFault(const std::string& type, Kind kind,
                                                 const scenario::ScenarioParams& params);
    static void Open(const Ask& ask, const scenario::WaitTicket& ticket);

    std::string _dialogType;
    std::string _yesJumpLabel;
    std::string _noJumpLabel;
    engine::Handle<engine::SceneObject> _transform;

    Kind kind_ = Kind::Other;
    // The label cells that did not parse, as their error lines, for lint.
    std::vector<std::string> labelErrors_;
};

}  // namespace ADV
