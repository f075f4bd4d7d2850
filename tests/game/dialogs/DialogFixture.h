#pragma once
// A headless World with the dialog types registered and Resources on this folder's data/,
// at 200 frames per second so that 0.01 seconds is two frames and "still there" and "gone"
// can both be seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "game/GameTypes.h"
#include "game/dialogs/DialogComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Observable.h"

namespace test {

inline std::filesystem::path DialogData() {
    return std::filesystem::path(NOVEL_SOURCE_DIR) / "tests/game/dialogs/data";
}

// What a show delivered, and whether it completed.
template <typename T>
struct Shown {
    std::vector<engine::Handle<T>> dialogs;
    bool completed = false;
    int deliveredAtStep = -1;
    T* Get() const { return dialogs.empty() ? nullptr : dialogs.front().Get(); }
};

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture()
        : resources_(std::make_unique<engine::Resources>(DialogData(), world, types_.registry)) {}

    template <typename T>
    std::shared_ptr<Shown<T>> Subscribe(const rx::Observable<T*>& shown) {
        auto record = std::make_shared<Shown<T>>();
        subscriptions_.push_back(shown.Subscribe(
            [this, record](T* dialog) {
                record->dialogs.emplace_back(dialog);
                record->deliveredAtStep = static_cast<int>(world.CurrentStep());
            },
            nullptr, [record] { record->completed = true; }));
        return record;
    }

    // Subscribes and runs frames until the show completes (the first load is a real thread).
    template <typename T>
    std::shared_ptr<Shown<T>> Await(const rx::Observable<T*>& shown) {
        auto record = Subscribe(shown);
        StepUntil([&] { return record->completed; });
        return record;
    }

    void StepUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(test::StepUntil(host, done)) << "the show never completed";
    }

    struct Types {
        Types() {
            engine::RegisterEngineComponents(registry);
            Scripts::RegisterDialogComponents(registry);
        }
        engine::ComponentRegistry registry;
    };

    Types types_;
    engine::VirtualHost host{engine::DateTime::FromParts(2026, 1, 1, 9, 0, 0), 200.0};
    engine::World& world = host.GetWorld();
    engine::SceneObject& ui = world.CreateObject("Ui");
    engine::LogCapture log;
    std::unique_ptr<engine::Resources> resources_;
    std::vector<rx::Subscription> subscriptions_;
};

}  // namespace test
