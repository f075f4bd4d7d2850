/*
 * Leaves a collection for the start selection, ending a playing story on the way. The order
 * matters: the story is left first, then its game screen and the collection close, and the start
 * selection opens last.
 */
#include "game/screens/CollectionExit.h"

#include "game/screens/StartSelectPanel.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/ScreenView.h"

namespace Scripts::UI {

void CollectionExit::ToStartSelection(scenario::ScreenView& collection,
                                      scenario::ScreenView* startSelect) {
    const auto* screens = collection.Owner().GetComponentInParent<scenario::ScreenManager>();
    // A screen passed in wins over the search. If neither gives one, the collection still closes
    // and nothing opens.
    if (!startSelect && screens) startSelect = screens->First<StartSelectPanel>();
    auto* e = collection.GetWorld().FindObjectOfType<scenario::ScenarioEngine>(true);
    if (e && e->IsPlaying()) {
        e->LeaveStory();
        if (auto* game = screens ? screens->First<scenario::MainGameScreen>() : nullptr)
            if (game->IsOpen()) game->Close();
    }
    collection.Close();
    if (startSelect) startSelect->Open();
}

}  // namespace Scripts::UI
