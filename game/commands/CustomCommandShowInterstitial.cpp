/*
 * Runs one full-screen advert as a step of the story: a wait ticket is taken first, the outcome is
 * handled on the main thread, and a missing client, a failure and a normal end all release that
 * same ticket.
 */
#include "game/commands/CustomCommandShowInterstitial.h"

#include "game/core/AdManager.h"
#include "game/core/RewardVideoFlow.h"
#include "platform/engine/Log.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/WaitTicket.h"

namespace ADV {

CustomCommandShowInterstitial::CustomCommandShowInterstitial(const scenario::CommandRow& row)
    : ScenarioCommand(row),
      _tag(row.Arg(1).empty() ? std::string("Default") : std::string(row.Arg(1))) {}

void CustomCommandShowInterstitial::DoCommand(scenario::ScenarioEngine& engine) {
    const scenario::WaitTicket ticket(engine);
    // Holds its own copy of the ticket, so the advert's callbacks use neither this command nor the
    // local after DoCommand has returned.
    auto goOn = [ticket] { ticket.EndWait(); };
    Scripts::AdManager* manager = Scripts::AdManager::Instance();
    services::AdClient* client = manager ? manager->Client() : nullptr;
    if (!client) {
        engine::Log::Error("ShowInterstitial " + _tag + ": no ad client; the story goes on");
        goOn();
        return;
    }
    client->ShowInterstitial()
        .ObserveOnMainThread()
        .Subscribe([](rx::Unit) {}, [goOn](std::exception_ptr) { goOn(); },
                   [goOn, tag = _tag] {
                       // Runs on completion only; the error handler above goes on without logging.
                       Scripts::RewardVideoFlow::LogAdEvent(tag);
                       goOn();
                   })
        .AddTo(engine);
}

}  // namespace ADV
