#include "app/HeadlessPlay.h"

#include <cstdio>
#include <string>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/scenario/ScenarioEngine.h"

namespace app {

int RunHeadlessPlay(const HeadlessPlayOptions& options) {
    engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
    engine::VirtualHost host(engine::Time::Now());
    engine::World& world = host.GetWorld();
    auto& engine = world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    if (!engine.BootFromFolder(options.dataFolder)) {
        std::fprintf(stderr, "novel play: %s has no readable manifest.json\n",
                     options.dataFolder.c_str());
        return 1;
    }
    rx::CompositeDisposable subscriptions;
    bool ended = false;
    engine.OnScenarioEnd().Subscribe([&ended](rx::Unit) { ended = true; }).AddTo(subscriptions);
    if (!options.quiet) {
        engine.OnText()
            .Subscribe([](const scenario::TextEvent& e) {
                if (e.nameText.empty())
                    std::printf("  %s\n", e.text.c_str());
                else
                    std::printf("【%s】%s\n", e.nameText.c_str(), e.text.c_str());
            })
            .AddTo(subscriptions);
    }
    int choiceCounter = options.choice;
    // Answered from the main-thread queue, as a tap would come in a later frame.
    engine.Selections()
        .OnShown()
        .Subscribe([&](const std::vector<scenario::SelectionChoice>& choices) {
            if (choices.empty()) return;
            size_t pick = static_cast<size_t>(choiceCounter++) % choices.size();
            if (!options.quiet) {
                for (size_t i = 0; i < choices.size(); ++i)
                    std::printf("    %s %s\n", i == pick ? "▶" : "・", choices[i].text.c_str());
            }
            world.Scheduler().Post([&engine, pick] { engine.Selections().Choose(pick); });
        })
        .AddTo(subscriptions);

    engine.SetAutoMode(true);
    engine.SetAutoPageDelay(0.5);
    if (!engine.StartNewGame()) {
        std::fprintf(stderr, "novel play: the story has no start\n");
        return 1;
    }
    const int limit = options.frames > 0 ? options.frames : 60 * 600;
    int frames = 0;
    while (frames < limit && !ended) {
        host.Step();
        ++frames;
    }
    if (!options.quiet)
        std::printf("(%s after %d frames, %.1f s of play)\n", ended ? "the end" : "stopped", frames,
                    world.Clock().seconds);
    return engine.BootErrors().empty() ? 0 : 1;
}

}  // namespace app
