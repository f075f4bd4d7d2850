#pragma once
// `novel serve` and `novel play --serve`: the data folder's asset tree served by an
// AssetServer on loopback, with the certificate of the save folder, and a game pointed at
// it (its asset host and the one certificate it trusts).
//
//   app::LocalAssetHost local({.dataFolder = "data", .saveFolder = dir});
//   std::string error;
//   if (local.Start(&error)) local.Apply(gameOptions);   // else the manifest's host stays
//
// The tree served is the folder a "file:" asset host of the manifest names (the demo's
// "file:assets"), else the data folder's assets/. Without a port given, the port of the last
// start on this save folder is taken again when it is free (the download cache is keyed by
// URL, so a second start then downloads nothing), else a free one, which is remembered.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/serve/AssetServer.h"

namespace app {

struct GameOptions;

class LocalAssetHost {
public:
    struct Options {
        std::filesystem::path dataFolder = "data";
        // Where the certificate and the remembered port are kept.
        std::filesystem::path saveFolder;
        std::optional<int> port;
        uint64_t bytesPerSecond = 0;
        std::function<void(const std::string&)> log;
    };
    static constexpr const char* kPortFile = "serve-port";

    explicit LocalAssetHost(Options options);
    ~LocalAssetHost();

    bool Start(std::string* error);
    // The asset host and the certificate of the running server.
    void Apply(GameOptions& game) const;
    AssetServer* Server() { return server_.get(); }
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Certificate() const { return cert_; }

    // The folder the data folder's manifest serves its assets from.
    static std::filesystem::path TreeOf(const std::filesystem::path& dataFolder);

private:
    Options options_;
    std::filesystem::path root_;
    std::filesystem::path cert_;
    std::unique_ptr<AssetServer> server_;
};

}  // namespace app
