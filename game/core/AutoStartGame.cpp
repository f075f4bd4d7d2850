/*
 * Adds up frame time while enabled and starts the title's game once the sum passes the limit.
 */
#include "game/core/AutoStartGame.h"

#include "game/screens/TitleView.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void AutoStartGame::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<AutoStartGame>("AutoStartGame")
        .Field("title", &AutoStartGame::title)
        .Field("timeLimit", &AutoStartGame::timeLimit);
}

void AutoStartGame::Update() {
    // The lookup repeats each frame until a title is found; without one the time still counts.
    if (!title)
        if (auto* own = Owner().GetComponent<TitleView>()) title = *own;
    if (time > timeLimit)
        if (TitleView* view = title.Get()) view->OnTapStart();
    time += static_cast<float>(engine::Time::DeltaTime());
}
