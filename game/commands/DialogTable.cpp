/*
 * Turns one row of the dialog table into a dialog setting and judges whether that setting can be
 * answered. Read looks up each text by its full cell name; Fault first makes sure the row exists,
 * then reads it the same way and compares its buttons with those that answer. DeadButton looks for
 * the opposite case in a setting already read. Nothing is kept between calls.
 */
#include "game/commands/DialogTable.h"

#include "platform/scenario/params/ScenarioParams.h"

namespace ADV {

namespace {

std::string RowName(std::string_view kind) {
    return std::string(DialogTable::TableName) + "[" + std::string(kind) + "]";
}

// Row "DialogTbl[CoinEmpty]" with column "OK" looks up "DialogTbl[CoinEmpty].OK". A missing cell
// stays nullopt while an empty one becomes an empty string; Shown counts both as no button.
DialogSetting::Text Cell(const scenario::ScenarioParams& params, const std::string& row,
                         std::string_view column) {
    std::optional<std::string> text = params.GetString(row + "." + std::string(column));
    if (!text) return std::nullopt;
    return std::move(*text);
}

bool Shown(const DialogSetting::Text& title) {
    return title && !title->empty();
}

}  // namespace

bool DialogTable::HasRow(const scenario::ScenarioParams& params, std::string_view kind) {
    const scenario::ParamTable* table = params.FindTable(std::string(TableName) + "{}");
    return table && table->Find(kind);
}

DialogSetting DialogTable::Read(const scenario::ScenarioParams& params, std::string_view kind) {
    const std::string row = RowName(kind);
    DialogSetting setting;
    setting.Title = Cell(params, row, "Title");
    setting.Message = Cell(params, row, "Message");
    setting.YesButtonTitle = Cell(params, row, "OK");
    setting.YesButtonSubTitle = Cell(params, row, "OK_Sub");
    setting.NoButtonTitle = Cell(params, row, "NO");
    setting.NoButtonSubTitle = Cell(params, row, "NO_Sub");
    return setting;
}

std::optional<std::string> DialogTable::Fault(const scenario::ScenarioParams& params,
                                              std::string_view kind, Answers answers, bool known) {
    if (kind.empty()) return "ShowDialog: no dialog kind in Arg1";
    // This has to come before Read, which gives six absent texts for a missing row and so could
    // not tell it from a row with blank cells.
    if (!HasRow(params, kind)) {
        if (!known)
            return "ShowDialog: '" + std::string(kind) +
                   "' is no dialog kind: neither one the command knows nor a row of " +
                   std::string(TableName);
        return "ShowDialog: " + std::string(TableName) + " has no row '" + std::string(kind) +
               "' (its dialog would show no text and no button)";
    }
    const DialogSetting setting = Read(params, kind);
    const bool yes = answers.yes && Shown(setting.YesButtonTitle);
    const bool no = answers.no && Shown(setting.NoButtonTitle);
    // One answering button is enough. If only yes answers and the row fills only NO, both flags
    // are false and the message asks for OK.
    if (yes || no) return std::nullopt;
    std::string columns = answers.yes && answers.no ? "OK or NO" : answers.yes ? "OK" : "NO";
    return "ShowDialog: " + RowName(kind) + " gives no " + columns +
           " text: the dialog would have no button to answer with";
}

std::optional<std::string> DialogTable::DeadButton(const DialogSetting& setting, Answers answers,
                                                   std::string_view kind) {
    const char* column = nullptr;
    if (!answers.yes && Shown(setting.YesButtonTitle))
        column = "OK";
    else if (!answers.no && Shown(setting.NoButtonTitle))
        column = "NO";
    if (!column) return std::nullopt;
    return "ShowDialog: " + RowName(kind) + "." + column + " is not shown: that button of '" +
           std::string(kind) + "' would only close the dialog and leave the story waiting";
}

}  // namespace ADV
