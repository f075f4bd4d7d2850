/*
 * Picks a random table row whose stamina cost matches this item and writes its title and pay into
 * two labels. Start finds the engine, passes its table to Draw and formats the row that comes
 * back. A missing engine, a missing table and a failed draw all end in the same error log.
 */
#include "game/screens/ByteSelectionItem.h"

#include <vector>

#include "game/core/MyExtentions.h"
#include "game/core/NumberFormats.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace Scripts::UI {

namespace {

// Gives null both for a missing column and for a cell of another type, so callers can read the
// value without a further type check.
const scenario::ParamValue* TypedCell(const scenario::ParamRow& row, std::string_view column,
                                      scenario::ParamType type) {
    const scenario::ParamValue* value = row.Find(column);
    return value && value->Is(type) ? value : nullptr;
}

}  // namespace

void ByteSelectionItem::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ByteSelectionItem>("ByteSelectionItem")
        .Field("engine", &ByteSelectionItem::engine)
        .Field("_textName", &ByteSelectionItem::_textName)
        .Field("_textMoney", &ByteSelectionItem::_textMoney)
        .Field("_useStamina", &ByteSelectionItem::_useStamina);
}

scenario::ScenarioEngine* ByteSelectionItem::Engine() {
    // Searches only while the handle is empty, so an engine set through the field is kept.
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

std::optional<scenario::ParamTable::Row> ByteSelectionItem::Draw(const scenario::ParamTable& table,
                                                                 int32_t stamina) {
    std::vector<scenario::ParamTable::Row> matching;
    for (const scenario::ParamTable::Row& row : table.Rows()) {
        const scenario::ParamValue* cost =
            TypedCell(row.second, "Stamina", scenario::ParamType::Int);
        // A row without an integer cost is skipped, not counted as 0. For stamina 2 and costs 1,
        // 2, 2, 3 the list holds two rows.
        if (cost && cost->AsInt() == stamina) matching.push_back(row);
    }
    return MyExtentions::RandomGet(matching);
}

void ByteSelectionItem::Start() {
    scenario::ScenarioEngine* e = Engine();
    const scenario::ParamTable* table = e ? e->Params().FindTable(TableName) : nullptr;
    std::optional<scenario::ParamTable::Row> job;
    if (table) job = Draw(*table, _useStamina);
    // The labels are untouched on this path, so they keep the text they had.
    if (!job) {
        engine::Log::Error("ByteSelectionItem on " + Owner().Name() + ": no job in " +
                           std::string(TableName) + " with Stamina " + std::to_string(_useStamina));
        return;
    }
    const scenario::ParamRow& row = job->second;
    if (engine::TextLabel* name = _textName.Get()) {
        const scenario::ParamValue* title = TypedCell(row, "Title", scenario::ParamType::String);
        name->SetText(title ? title->AsString() : "");
    }
    if (engine::TextLabel* money = _textMoney.Get()) {
        const scenario::ParamValue* pay = TypedCell(row, "Money", scenario::ParamType::Int);
        // A missing or non-integer pay is formatted as 0.
        money->SetText(engine::TextFormat::Format(NumberFormats::Gain, {pay ? pay->AsInt() : 0}));
    }
}

}  // namespace Scripts::UI
