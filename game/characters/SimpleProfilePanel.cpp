/*
 * Fills a profile card once, at Start, with random rows of tables held in the scenario parameters.
 * Draw picks a row from a count parameter, ProfileCell reads a cell of that row, and SetText puts
 * it on a label. The drawn rows are not stored, so another panel draws its own.
 */
#include "game/characters/SimpleProfilePanel.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"

namespace ADV {

namespace {

// The row number goes into the parameter's name: row 3 with "HobbyTbl[{0}].Value" reads
// "HobbyTbl[3].Value". A missing cell gives an empty text.
std::string ProfileCell(const scenario::ScenarioParams& params, std::string_view format, int row) {
    return params.GetString(engine::TextFormat::Format(format, {row})).value_or("");
}

void SetText(const engine::Handle<engine::TextLabel>& label, const std::string& text) {
    if (engine::TextLabel* shown = label.Get()) shown->SetText(text);
}

}  // namespace

scenario::ScenarioEngine* SimpleProfilePanel::Engine() {
    if (!engine) engine = GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    return engine.Get();
}

std::optional<int> SimpleProfilePanel::Draw(const scenario::ScenarioParams& params,
                                            std::string_view countName) {
    const int count = params.GetInt(countName).value_or(0);
    // A missing count reads as 0 and stops here too. The test also keeps a negative count from
    // turning into a huge size_t below.
    if (count < 1) {
        engine::Log::Error("SimpleProfilePanel: " + std::string(countName) + " is " +
                           std::to_string(count) + "; there is no row to draw");
        return std::nullopt;
    }
    // Table rows count from 1, so index 0 becomes row 1.
    return 1 + static_cast<int>(engine::Random::Current().Index(static_cast<size_t>(count)));
}

void SimpleProfilePanel::Start() {
    scenario::ScenarioEngine* scenarioEngine = Engine();
    if (!scenarioEngine) return;
    const scenario::ScenarioParams& params = scenarioEngine->Params();
    const std::optional<int> last = Draw(params, "MaxLastNameCount");
    const std::optional<int> first = Draw(params, "MaxFirstNameCount");
    const std::optional<int> hobby = Draw(params, "MaxHobbyCount");
    const std::optional<int> personality = Draw(params, "MaxPersonalityCount");
    // The name needs both parts; if either draw fails, the label keeps its text.
    if (last && first)
        SetText(_txtName, engine::TextFormat::Format(
                              "{0} {1}", {ProfileCell(params, "LastNameTbl[{0}].Value", *last),
                                          ProfileCell(params, "FirstNameTbl[{0}].Value", *first)}));
    if (hobby) SetText(_txtHobby, ProfileCell(params, "HobbyTbl[{0}].Value", *hobby));
    // One draw serves both labels, so type and details come from the same row.
    if (personality) {
        SetText(_txtPersonaltyType, ProfileCell(params, "PersonalityTbl[{0}].Type", *personality));
        SetText(_txtPersonaltyDetails,
                ProfileCell(params, "PersonalityTbl[{0}].Details", *personality));
    }
}

}  // namespace ADV
