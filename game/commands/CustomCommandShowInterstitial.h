#pragma once
// "ShowInterstitial", Arg1 the advert's tag ("Default" when empty): the scenario waits while
// the full-screen advert shows, then goes on with the next row whatever happened; only an
// advert that was shown logs "Ad" {"RewardVideo": tag}. Without an ad client the scenario
// goes on at once. An advert that closes after the story has left the row's wait (a load
// from the menu) does nothing.
#include <string>
#include <vector>

#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/commands/ScenarioCommand.h"

namespace ADV {

class CustomCommandShowInterstitial : public scenario::ScenarioCommand {
public:
    explicit CustomCommandShowInterstitial(const scenario::CommandRow& row);

    void DoCommand(scenario::ScenarioEngine& engine) override;

    const std::string& Tag() const { return _tag; }

private:
    std::string _tag;
};

}  // namespace ADV
