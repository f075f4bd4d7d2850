/*
 * Plays a story from boot to its end with nobody at the controls. After one frame boots the game,
 * the engine's streams are subscribed to, a new game is started, and frames are stepped until the
 * end event sets a flag or the limit is reached. Pages turn by auto mode, and choices are answered
 * from a running counter.
 */
#include "app/HeadlessPlay.h"

#include <cstdio>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/StoryEntry.h"

namespace app {

int RunHeadlessPlay(const HeadlessPlayOptions& options) {
    engine::VirtualHost host(engine::Time::Now());
    engine::World& world = host.GetWorld();
    GameSession session(world, options.game);
    std::string error;
    if (!session.Start(&error)) {
        std::fprintf(stderr, "novel play: %s\n", error.c_str());
        return 2;
    }
    host.Step();  // the starter boots and the title opens
    scenario::ScenarioEngine* engine = session.Engine();
    // One frame has to be enough for the boot: an engine still loading here counts as a failure.
    if (!engine || engine->IsBootLoading()) {
        std::fprintf(stderr, "novel play: the game did not boot\n");
        return 1;
    }
    // Declared after the session, so the subscriptions are dropped before the session is torn
    // down.
    rx::CompositeDisposable subscriptions;
    bool ended = false;
    engine->OnScenarioEnd().Subscribe([&ended](rx::Unit) { ended = true; }).AddTo(subscriptions);
    if (!options.quiet) {
        engine->OnText()
            .Subscribe([](const scenario::TextEvent& e) {
                if (e.nameText.empty())
                    std::printf("  %s\n", e.text.c_str());
                else
                    std::printf("【%s】%s\n", e.nameText.c_str(), e.text.c_str());
            })
            .AddTo(subscriptions);
    }
    int choiceCounter = options.choice;
    engine::Handle<scenario::ScenarioEngine> handle(engine);
    // Answered as a tap would be: in the next frame's UI events.
    engine->Selections()
        .OnShown()
        .Subscribe([&](const std::vector<scenario::SelectionChoice>& choices) {
            if (choices.empty()) return;
            // The counter moves on at each selection: starting from 1 with three choices shown
            // each time, the picks are 1, 2, 0.
            size_t pick = static_cast<size_t>(choiceCounter++) % choices.size();
            if (!options.quiet) {
                for (size_t i = 0; i < choices.size(); ++i)
                    std::printf("    %s %s\n", i == pick ? "▶" : "・", choices[i].text.c_str());
            }
            // Runs after this callback has returned, so it takes the pick by value and asks the
            // handle whether the engine is still there.
            world.PostUiEvent([handle, pick] {
                if (handle) handle->Selections().Choose(pick);
            });
        })
        .AddTo(subscriptions);

    engine->SetAutoMode(true);
    engine->SetAutoPageDelay(0.5);
    const bool started = scenario::StoryEntry::StartNewGame(*engine, "");
    if (!started) {
        std::fprintf(stderr, "novel play: the story has no start\n");
        return 1;
    }
    // With no limit given, 60 * 600 = 36000 frames, ten minutes at 60 a second.
    const int limit = options.frames > 0 ? options.frames : 60 * 600;
    int frames = 0;
    while (frames < limit && !ended) {
        host.Step();
        ++frames;
    }
    if (!options.quiet)
        std::printf("(%s after %d frames, %.1f s of play)\n", ended ? "the end" : "stopped", frames,
                    world.Clock().seconds);
    session.Quit();
    // Reaching the frame limit is no failure; only boot errors change the status here.
    return engine->BootErrors().empty() ? 0 : 1;
}

}  // namespace app
