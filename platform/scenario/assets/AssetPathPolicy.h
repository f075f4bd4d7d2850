#pragma once
// Decides whether a full asset path may be loaded, and what to load: an https URL below the
// asset host, or a file URL naming a file below the data folder. Everything else is refused,
// so a path joined from authored pieces ("..", "%2e%2e", "/etc/passwd") cannot reach another
// host or another folder.
//
//   scenario::AssetPathPolicy policy("https://assets.example.jp/objects/sorane", "data");
//   std::string error;
//   auto target = policy.Check("https://assets.example.jp/objects/sorane/Android/a.png", error);
//   if (!target) engine::Log::Error(error);
//
// Dot segments are resolved (also percent-encoded ones); one that climbs above the asset
// host's base path refuses the path. Symbolic links below the data folder are followed and
// the file they lead to must still lie below it. Not supported: userinfo in URLs, fragments,
// http, other hosts or ports than the asset host's, file URLs naming a remote host.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

class AssetPathPolicy {
public:
    enum class Kind { Remote, Local };
    struct Target {
        Kind kind = Kind::Remote;
        std::string url;                  // normalised: what is fetched and what names the cache
        std::filesystem::path localFile;  // Local only: the resolved file
    };

    AssetPathPolicy() = default;
    // An empty host allows no remote path; an empty data folder allows no file URL.
    AssetPathPolicy(std::string_view assetHost, const std::filesystem::path& dataFolder);

    // None, with `error` naming the path and the rule it breaks.
    std::optional<Target> Check(std::string_view fullPath, std::string& error) const;

private:
    std::optional<Target> CheckRemote(std::string_view url, std::string& error) const;
    std::optional<Target> CheckLocal(std::string_view url, std::string& error) const;

    bool hasHost_ = false;
    std::string hostPort_;  // lower-case host, ":port" only when not 443
    std::vector<std::string> basePath_;
    std::filesystem::path dataFolder_;  // canonical; empty: no file URLs
};

}  // namespace scenario
