#pragma once
// The one-button system dialogs on show in a world: not closed and not on their way out.
#include <vector>

#include "platform/engine/World.h"
#include "platform/scenario/screens/SystemDialog.h"

namespace test {

inline std::vector<scenario::SystemDialog*> OpenSystemDialogs(const engine::World& world) {
    std::vector<scenario::SystemDialog*> open;
    for (scenario::SystemDialog* d : world.FindObjectsOfType<scenario::SystemDialog>())
        if (!d->IsClosed() && !d->Owner().IsDestroying()) open.push_back(d);
    return open;
}

}  // namespace test
