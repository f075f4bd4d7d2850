/*
 * Builds asset paths by joining pieces with single slashes. Join starts from nothing and Path from
 * Root, but both add pieces through Append and convert backslashes last through Finish.
 */
#include "game/core/AssetLocation.h"

#include <algorithm>

namespace Scripts {
namespace {

void Append(std::string& path, std::string_view piece) {
    if (piece.empty()) return;
    if (piece.front() == '/') {
        path.assign(piece);
        return;
    }
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(piece);
}

// Backslashes turn into "/" only after joining, so a piece starting with one does not
// replace the path.
std::string Finish(std::string path) {
    // Joining "a" and "\x" first gives "a/\x" and then "a//x"; the doubled slash stays.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

AssetLocation::AssetLocation(std::string hostBase, std::string platformFolder)
    : hostBase_(std::move(hostBase)), platformFolder_(std::move(platformFolder)) {}

std::string AssetLocation::Join(std::initializer_list<std::string_view> pieces) {
    std::string path;
    for (std::string_view piece : pieces) Append(path, piece);
    return Finish(std::move(path));
}

std::string AssetLocation::Root() const {
    return Join({hostBase_, platformFolder_});
}

std::string AssetLocation::Path(std::initializer_list<std::string_view> pieces) const {
    // A piece starting with "/" discards this root too, host base included.
    std::string path = Root();
    for (std::string_view piece : pieces) Append(path, piece);
    return Finish(std::move(path));
}

}  // namespace Scripts
