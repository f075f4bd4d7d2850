#pragma once
// A command's claim on the wait it starts: taken in DoCommand, it lets a result that comes
// later (a dialog press, an advert closing) end that wait or jump from it, and makes the
// result do nothing once the story has left the wait (it ended, a jump, a load, a new game)
// or the engine is gone. A result belongs to its row's wait, not to wherever the story is.
//
//   void DoCommand(scenario::ScenarioEngine& engine) override {
//       scenario::WaitTicket ticket(engine);
//       dialog.OnClickYes().Subscribe([ticket] { ticket.EndWait(); });
//       dialog.OnClickNo().Subscribe([ticket, label = label_] { ticket.Jump(label); });
//   }
//
// Jump never lets the story run on past the wait: a label the script does not have ends the
// scenario (the engine's error line names the row, plus one line saying so), so the part
// the row guards is not played by mistake.
#include <cstdint>
#include <string_view>

#include "platform/engine/Handle.h"

namespace scenario {

class ScenarioEngine;

class WaitTicket {
public:
    WaitTicket() = default;
    // The wait `engine` is in or about to enter.
    explicit WaitTicket(ScenarioEngine& engine);

    // The engine while the story is still in that wait; null once it has left or is gone.
    ScenarioEngine* Engine() const;
    bool IsCurrent() const { return Engine() != nullptr; }
    // Sets the custom input trigger; false (nothing done) once the wait is not current.
    bool EndWait() const;
    // Goes to `label`, which ends the wait; false when not current or the label is unknown.
    bool Jump(std::string_view label) const;

private:
    engine::Handle<ScenarioEngine> engine_;
    uint64_t generation_ = 0;
};

}  // namespace scenario
