#pragma once
// The detail views' picture: downloaded from below the asset root behind the ScenarioUi's
// busy indicator, which the view holds until the file has arrived.
//
//   CollectionPicture::Load(*this, {"Texture", "CharaAvater", "Cloth", path},
//                           [this](const auto& texture) { Show(texture); });
//
// The completion runs only after a successful load, so a picture missing on the host keeps
// the indicator on while the asset files' load-error handler offers its retry; the frame and
// other loads go on. Without a handler a failed load (or a file that is no picture) ends the
// hold and shows nothing. Each call holds the
// indicator once and lets go once: two loads in flight need both to arrive. A view destroyed
// meanwhile lets go with it and its completion does nothing. Main thread only.
#include <initializer_list>
#include <string_view>

#include "game/core/AssetPicture.h"

namespace engine {
class Component;
}

namespace Scripts::UI {

class CollectionPicture {
public:
    CollectionPicture() = delete;

    // False (nothing held, nothing asked) without a scenario engine or its asset files.
    static bool Load(engine::Component& view, std::initializer_list<std::string_view> pieces,
                     AssetPicture::OnTexture onTexture);
};

}  // namespace Scripts::UI
