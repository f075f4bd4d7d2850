#pragma once
// The authored texts of the dialog command's dialogs: the table "DialogTbl{}" whose row key
// is the dialog kind and whose string columns are Title, Message, OK, OK_Sub, NO and NO_Sub.
//
//   Dialog::Setting setting = ADV::DialogTable::Read(engine.Params(), "RewardSelection");
//   if (auto fault = ADV::DialogTable::Fault(params, "RewardSelection", needs)) Log(*fault);
//
// Cells are read one at a time by their parameter names ("DialogTbl[CoinEmpty].Message"); a
// missing table, row or cell reads as no text. A row that leaves the dialog without a button
// the player can answer with would hold the story for good: Fault names that, and a missing
// row, so that lint and the command report the same words.
// Not supported: texts from parameters (a cell is shown as written).
#include <optional>
#include <string>
#include <string_view>

#include "game/dialogs/DialogSetting.h"

namespace scenario {
class ScenarioParams;
}

namespace ADV {

class DialogTable {
public:
    static constexpr std::string_view TableName = "DialogTbl";

    // Which of the two buttons answer for a kind (move the story on when pressed).
    struct Answers {
        bool yes = true;
        bool no = true;
    };

    static bool HasRow(const scenario::ScenarioParams& params, std::string_view kind);
    // Setting() (header "!") with the six texts of the kind's row.
    static DialogSetting Read(const scenario::ScenarioParams& params, std::string_view kind);
    // What keeps the kind's row from giving an answerable dialog, or nullopt. `known` says
    // whether the kind is one the command knows by name (a missing row of an unknown kind is
    // told as a kind nobody knows).
    static std::optional<std::string> Fault(const scenario::ScenarioParams& params,
                                            std::string_view kind, Answers answers, bool known);
    // A button text the row gives although that button does not answer (it would only close
    // the dialog and leave the story waiting), or nullopt.
    static std::optional<std::string> DeadButton(const DialogSetting& setting, Answers answers,
                                                 std::string_view kind);
};

}  // namespace ADV
