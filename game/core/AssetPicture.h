#pragma once
// Downloads one picture from below the asset root into a UI image: the image is disabled
// while it loads and gets a sprite of the whole texture when the file arrives. The tips of
// the loading screen and the simple avatar's parts load this way.
//
//   std::string path = Scripts::AssetPicture::FullPath(engine.AssetRoot(), {"Texture", "Tips",
//   key}); Scripts::AssetPicture::Load(engine.Files(), path, [image](auto texture) { ... });
//
// Picture names on the host carry ".png", which the authored names leave out; a name that
// already has an extension keeps it. A failed load goes to the asset file service's
// load-error handler and the image stays as it is. Main thread only.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Texture.h"

namespace scenario {
class AssetFileManager;
}

namespace Scripts {

class AssetPicture {
public:
    AssetPicture() = delete;

    using OnTexture = std::function<void(const std::shared_ptr<const engine::Texture>&)>;

    // AssetLocation::Join(assetRoot, pieces...) with ".png" added to a last piece that has no
    // extension.
    static std::string FullPath(std::string_view assetRoot,
                                std::initializer_list<std::string_view> pieces);
    // Loads the file; `onTexture` runs on completion only when the file holds a texture.
    // False (nothing asked) without an asset file service.
    static bool Load(scenario::AssetFileManager* files, const std::string& fullPath,
                     OnTexture onTexture);
    // As Load, but `onResult` also runs, with none, for a file without a texture and for a
    // failed load the asset files report back (no load-error handler took it), so the caller's
    // fallback applies. It may run more than once when the file is loaded again.
    static bool LoadOrNone(scenario::AssetFileManager* files, const std::string& fullPath,
                           OnTexture onResult);
};

}  // namespace Scripts
