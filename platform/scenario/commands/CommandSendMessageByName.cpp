/*
 * Looks an object up by name each time the command runs and hands the command itself to the
 * object's message targets. DoCommand clears the waiting flag, a receiver may set it through the
 * reference it is given, and Wait then reports it.
 */
#include "platform/scenario/commands/CommandSendMessageByName.h"

#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/SendMessageTarget.h"

namespace scenario {

CommandSendMessageByName::CommandSendMessageByName(const CommandRow& row)
    : ScenarioCommand(row),
      objectName_(row.ParseCell<std::string>("Arg1")),
      method_(row.ParseCell<std::string>("Arg2")) {}

void CommandSendMessageByName::DoCommand(ScenarioEngine& engine) {
    // Cleared before the lookup, so a wait left over from an earlier run cannot hold the scenario
    // when no object is found.
    waiting_ = false;
    engine::SceneObject* target = engine.GetWorld().FindObject(objectName_);
    if (!target) {
        engine::Log::Error(ToErrorString("no object '" + objectName_ + "' in the loaded scenes"));
        return;
    }
    // A target may add or destroy components while it handles the message.
    std::vector<engine::Handle<engine::Component>> components;
    // A component added by a receiver during delivery is not in this list and does not get the
    // message.
    for (const auto& c : target->Components()) components.emplace_back(c.get());
    bool delivered = false;
    for (const auto& handle : components) {
        engine::Component* c = handle.Get();
        // A receiver called earlier in this loop may have destroyed this component.
        if (!c || c->IsDestroying()) continue;
        if (auto* receiver = dynamic_cast<SendMessageTarget*>(c)) {
            delivered = true;
            receiver->OnSendMessage(method_, *this);
        }
    }
    if (!delivered)
        engine::Log::Error(ToErrorString("object '" + objectName_ + "' has no message target"));
}

}  // namespace scenario
