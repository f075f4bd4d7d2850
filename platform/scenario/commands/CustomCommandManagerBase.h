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
// The factory is dropped from the chain when this component is destroyed.
#include "platform/engine/Component.h"

namespace scenario {

class CustomCommandManagerBase : public engine::Component {
public:
    virtual void OnBootInit() {}
    virtual void OnClear() {}
};

}  // namespace scenario
