#pragma once
// Where the downloadable pictures live: the asset root (asset host base joined with the
// platform folder) and the full paths below it.
//
//   Scripts::AssetLocation assets("https://assets.example.jp/objects/sorane");
//   assets.Root();                                        // ".../objects/sorane/Android"
//   assets.Path({"Texture", "CharaAvater", "Cloth", path});
//
// The settings are instance data: whoever holds the component settings (the asset host is
// one) owns an AssetLocation, and tests build their own, so nothing is shared between them.
// Joining does not check where a path leads; the asset loader refuses paths that leave the
// asset host.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Scripts {

class AssetLocation {
public:
    static constexpr std::string_view DefaultPlatformFolder = "Android";

    AssetLocation() = default;
    explicit AssetLocation(std::string hostBase,
                           std::string platformFolder = std::string(DefaultPlatformFolder));

    // Left to right: an empty piece is skipped, a piece beginning with "/" replaces all
    // before it, other pieces are appended with one "/" between (none when the path so far
    // is empty or ends with "/"). Then every backslash becomes "/".
    static std::string Join(std::initializer_list<std::string_view> pieces);

    const std::string& HostBase() const { return hostBase_; }
    void SetHostBase(std::string hostBase) { hostBase_ = std::move(hostBase); }
    const std::string& PlatformFolder() const { return platformFolder_; }
    void SetPlatformFolder(std::string folder) { platformFolder_ = std::move(folder); }

    // Join(host base, platform folder).
    std::string Root() const;
    // Join(Root(), pieces...).
    std::string Path(std::initializer_list<std::string_view> pieces) const;

private:
    std::string hostBase_;
    std::string platformFolder_ = std::string(DefaultPlatformFolder);
};

}  // namespace Scripts
