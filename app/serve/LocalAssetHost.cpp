/*
 * Picks the folder to serve, obtains a certificate pair and runs an AssetServer on a port kept
 * from run to run where possible. Start fills root_, cert_ and server_ in that order. Apply copies
 * the origin and the certificate into a game's options, and does so only after a Start that
 * succeeded.
 */
#include "app/serve/LocalAssetHost.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "app/GameSession.h"
#include "app/serve/ServeCertificate.h"
#include "platform/engine/PersistentData.h"
#include "platform/scenario/sheets/Manifest.h"

namespace app {

namespace fs = std::filesystem;

LocalAssetHost::LocalAssetHost(Options options) : options_(std::move(options)) {
    if (options_.saveFolder.empty()) options_.saveFolder = engine::PersistentData::DefaultPath();
}

LocalAssetHost::~LocalAssetHost() = default;

fs::path LocalAssetHost::TreeOf(const fs::path& dataFolder) {
    std::vector<std::string> errors;
    auto manifest = scenario::Manifest::Load(dataFolder, errors);
    if (manifest && manifest->assetHost.starts_with("file:") &&
        !manifest->assetHost.starts_with("file://")) {
        const std::string folder = manifest->assetHost.substr(5);
        if (scenario::Manifest::IsInsideDataFolder(folder)) return dataFolder / folder;
    }
    return dataFolder / "assets";
}

bool LocalAssetHost::Start(std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    root_ = TreeOf(options_.dataFolder);
    auto files = ServeCertificate::Ensure(options_.saveFolder, error);
    if (!files) return false;
    cert_ = files->cert;

    AssetServer::Options server{root_,       files->cert, files->key, 0, options_.bytesPerSecond,
                                options_.log};
    const fs::path portFile = options_.saveFolder / kPortFile;
    int remembered = 0;
    if (!options_.port) {
        std::ifstream in(portFile);
        // A missing file, text that is no number, or a value such as 70000 becomes 0, which asks
        // for a free port.
        if (!(in >> remembered) || remembered <= 0 || remembered > 65535) remembered = 0;
    }
    server.port = options_.port.value_or(remembered);
    server_ = std::make_unique<AssetServer>(server);
    if (!server_->Start(error)) {
        // A port the caller gave is not swapped for another, and after a try with 0 there is no
        // old port to give up.
        if (options_.port || remembered == 0) {
            server_.reset();
            return false;
        }
        // Someone else has the old port now: a new one, and the cache fills again.
        server.port = 0;
        server_ = std::make_unique<AssetServer>(server);
        if (!server_->Start(error)) {
            server_.reset();
            return false;
        }
    }
    // A port given by the caller is not written down, so a one-off choice leaves the remembered
    // one as it was.
    if (!options_.port && server_->Port() != remembered) {
        std::ofstream out(portFile, std::ios::trunc);
        out << server_->Port() << "\n";
    }
    return true;
}

void LocalAssetHost::Apply(GameOptions& game) const {
    if (!server_) return;
    game.assetHost = server_->Origin();
    game.assetCaBundle = cert_;
}

}  // namespace app
