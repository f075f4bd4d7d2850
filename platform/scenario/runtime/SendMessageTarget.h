#pragma once
// A component that a SendMessageByName row can reach: the row names an object and a method;
// every component of that object implementing this interface gets the call with the command,
// which it may mark waiting to hold the scenario until it releases it.
//
//   class Door : public engine::Component, public scenario::SendMessageTarget {
//       void OnSendMessage(std::string_view method, CommandSendMessageByName& command) override {
//           if (method == "Open") { command.SetWaiting(true); ... command.SetWaiting(false); }
//       }
//   };
//
// The command lives as long as the built sheets; a target that keeps it across frames
// must let go when the engine clears.
#include <string_view>

namespace scenario {

class CommandSendMessageByName;

class SendMessageTarget {
public:
    virtual ~SendMessageTarget() = default;
    virtual void OnSendMessage(std::string_view method, CommandSendMessageByName& command) = 0;
};

}  // namespace scenario
