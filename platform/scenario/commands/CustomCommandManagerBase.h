#pragma once
// The base of components that add commands to the scenario engine. The engine calls
// OnBootInit of each one in the loaded scenes while it boots, before any sheet is parsed
// (the place to append a factory to CommandParser's chain), and OnClear when it clears.
//
//   class MyCommands : public scenario::CustomCommandManagerBase {
//       void OnBootInit() override {
//           CommandParser::AppendCustomCommandFactory(*this, [](auto&... ) { ... });
//       }
//   };
//
// The factory is dropped from the chain when this component is destroyed. Registrations
// lists what the factory builds, for the command reference (`novel commands`).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/scenario/commands/CommandRegistration.h"

namespace scenario {

class CustomCommandManagerBase : public engine::Component {
public:
    virtual void OnBootInit() {}
    virtual void OnClear() {}
    virtual std::vector<const CommandRegistration*> Registrations() const { return {}; }
};

}  // namespace scenario
