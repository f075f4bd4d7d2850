/*
 * Starts a picture download for a view and ties the busy indicator to it. The indicator is taken
 * before the request and released in the completion, which passes on only a real texture.
 */
#include "game/screens/CollectionPicture.h"

#include <memory>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/World.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace Scripts::UI {

bool CollectionPicture::Load(engine::Component& view,
                             std::initializer_list<std::string_view> pieces,
                             AssetPicture::OnTexture onTexture) {
    engine::World& world = view.GetWorld();
    auto* e = world.FindObjectOfType<scenario::ScenarioEngine>(true);
    if (!e || !e->Files()) return false;
    scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(world);
    // The hold begins before the request, so that even a completion that ran at once would find a
    // hold to end.
    if (ui) ui->StartBusy(view);
    // Without a load-error handler a failure comes back as none: the hold ends then too.
    auto done = std::make_shared<bool>(false);
    return AssetPicture::LoadOrNone(
        e->Files(), AssetPicture::FullPath(e->AssetRoot(), pieces),
        [self = engine::Handle<engine::Component>(view),
         ui = engine::Handle<scenario::ScenarioUi>(ui), done,
         onTexture = std::move(onTexture)](const std::shared_ptr<const engine::Texture>& texture) {
            engine::Component* owner = self.Get();
            // `done` is shared by all copies of this callback, so a repeated call can neither
            // release the indicator twice nor deliver the picture twice.
            if (*done || !owner || owner->IsDestroying()) return;
            *done = true;
            if (scenario::ScenarioUi* root = ui.Get()) root->StopBusy(*owner);
            if (texture) onTexture(texture);
        });
}

}  // namespace Scripts::UI
