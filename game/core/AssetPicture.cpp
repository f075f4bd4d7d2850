/*
 * Builds a picture's path and passes its texture to a callback through the asset file service. A
 * caller joins the path with FullPath, then gives it to one of the two loaders, which differ in
 * whether the callback also hears of a missing texture. Neither loader keeps state: the callback
 * lives in the closures handed to the service.
 */
#include "game/core/AssetPicture.h"

#include <memory>
#include <utility>

#include "game/core/AssetLocation.h"
#include "platform/scenario/assets/AssetFileManager.h"

namespace Scripts {

std::string AssetPicture::FullPath(std::string_view assetRoot,
                                   std::initializer_list<std::string_view> pieces) {
    std::string path(assetRoot);
    for (std::string_view piece : pieces) path = AssetLocation::Join({path, piece});
    // Only the part after the last slash is searched for a dot: "v1.2/tip" still becomes
    // "v1.2/tip.png", and a path ending in a slash gains nothing.
    const size_t slash = path.rfind('/');
    const std::string_view last =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (!last.empty() && last.find('.') == std::string_view::npos) path += ".png";
    return path;
}

bool AssetPicture::Load(scenario::AssetFileManager* files, const std::string& fullPath,
                        OnTexture onTexture) {
    if (!files) return false;
    files->Load(files->File(fullPath), [onTexture = std::move(onTexture)](scenario::AssetFile& f) {
        if (f.Texture()) onTexture(f.Texture());
    });
    return true;
}

bool AssetPicture::LoadOrNone(scenario::AssetFileManager* files, const std::string& fullPath,
                              OnTexture onResult) {
    if (!files) return false;
    // Both callbacks may run for one file over its life (a failure, then a reload).
    auto shared = std::make_shared<OnTexture>(std::move(onResult));
    files->Load(
        files->File(fullPath), [shared](scenario::AssetFile& f) { (*shared)(f.Texture()); },
        [shared](scenario::AssetFile&) { (*shared)(nullptr); });
    return true;
}

}  // namespace Scripts
