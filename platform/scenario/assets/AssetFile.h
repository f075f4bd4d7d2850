#pragma once
// One asset file by its full path (an https URL below the asset host, or a file URL below
// the data folder): its load state, its bytes once loaded and, for a picture, its texture.
// Entries belong to the AssetFileManager, which creates them on first request and keeps
// them for its lifetime, so a reference to one stays valid as long as the manager lives.
//
//   scenario::AssetFile& file = manager.File(assets.Path({"Texture", "Tips", key}));
//   manager.Load(file, [](scenario::AssetFile& f) { if (f.Texture()) ShowTip(f.Texture()); });
//
// Pictures are the files ending in .png, .jpg or .jpeg; their bytes must decode or the
// load fails. Main thread only. Not supported: unloading (the entry keeps its bytes).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Texture.h"

namespace scenario {

class AssetFileManager;

class AssetFile {
    struct Key {};

public:
    enum class LoadState { None, Loading, Loaded, Failed };

    AssetFile(Key, std::string path);
    AssetFile(const AssetFile&) = delete;
    AssetFile& operator=(const AssetFile&) = delete;

    const std::string& Path() const { return path_; }
    // The last segment of the path, without a query.
    std::string FileName() const;
    bool IsPicture() const { return picture_; }

    LoadState State() const { return state_; }
    bool IsLoaded() const { return state_ == LoadState::Loaded; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Pictures only, once loaded.
    const std::shared_ptr<const engine::Texture>& Texture() const { return texture_; }

    // Whether the bytes came from (or are now in) the disk cache, or from the data folder.
    bool IsCached() const { return cached_; }
    bool IsLocal() const { return local_; }

    // The loaded size; before that, the package size a manifest gave (0 when unknown).
    uint64_t Size() const { return state_ == LoadState::Loaded ? bytes_.size() : packageSize_; }
    void SetPackageSize(uint64_t bytes) { packageSize_ = bytes; }

    // Why the last load failed, and the delay a 503 asked for.
    const std::string& Error() const { return error_; }
    std::optional<double> RetryAfterSeconds() const { return retryAfter_; }
    // Loads finished with a failure, over the entry's life.
    int FailureCount() const { return failures_; }
    // Failures since the last success; each one doubles the wait before the next attempt.
    int FailureStreak() const { return streak_; }
    // Frame-clock seconds before which no new attempt starts (0 when none is held back).
    double RetryNotBefore() const { return retryNotBefore_; }

private:
    friend class AssetFileManager;

    std::string path_;
    bool picture_ = false;
    LoadState state_ = LoadState::None;
    std::vector<uint8_t> bytes_;
    std::shared_ptr<const engine::Texture> texture_;
    bool cached_ = false;
    bool local_ = false;
    uint64_t packageSize_ = 0;
    std::string error_;
    std::optional<double> retryAfter_;
    int failures_ = 0;
    int streak_ = 0;
    double retryNotBefore_ = 0.0;
    // Who waits for the load in flight (or for the retry the handler asks for). A waiter
    // without `bytes` is a prefetch: it is content with the file on the disk.
    struct Waiter {
        std::function<void(AssetFile&)> done;
        std::function<void(AssetFile&)> failed;
        bool bytes = true;
    };
    std::vector<Waiter> waiting_;
};

}  // namespace scenario
