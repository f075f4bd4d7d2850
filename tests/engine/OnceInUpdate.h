#pragma once
// Runs a function once, in its own Update: after the Updates of the components made before
// it, as game code that opens a panel or a dialog during the frame does.
//
//   auto& code = world.CreateObject("Code").AddComponent<test::OnceInUpdate>();
//   code.act = [&] { panel = &world.CreateObject("Panel"); };
//   host.Step();
#include <functional>
#include <utility>

#include "platform/engine/Component.h"

namespace test {

class OnceInUpdate : public engine::Component {
public:
    std::function<void()> act;

protected:
    void Update() override {
        if (act) std::exchange(act, nullptr)();
    }
};

}  // namespace test
