#pragma once
// A profile card with a name, a hobby and a personality drawn at random (the run's random
// source) from the scenario's tables each time the card starts:
//
//   "MaxLastNameCount" rows of LastNameTbl[n].Value, "MaxFirstNameCount" of FirstNameTbl,
//   "MaxHobbyCount" of HobbyTbl, "MaxPersonalityCount" of PersonalityTbl[n].Type / .Details
//
// The name is the last name, a space and the first name. A count below 1 draws nothing for
// its text, which keeps what the template shows, with one error line. Nothing is stored.
#include <optional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"

namespace scenario {
class ScenarioEngine;
class ScenarioParams;
}  // namespace scenario

namespace ADV {

class SimpleProfilePanel : public engine::Component {
public:
    scenario::ScenarioEngine* Engine();

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::TextLabel> _txtName;
    engine::Handle<engine::TextLabel> _txtHobby;
    engine::Handle<engine::TextLabel> _txtPersonaltyType;
    engine::Handle<engine::TextLabel> _txtPersonaltyDetails;

protected:
    void Start() override;

private:
    // 1 to the count, uniform; nullopt (with an error line) for a count below 1.
    static std::optional<int> Draw(const scenario::ScenarioParams& params,
                                   std::string_view countName);
};

}  // namespace ADV
