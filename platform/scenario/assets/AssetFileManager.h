#pragma once
// The asset file service: file entries by full path, loads through the disk cache or over
// https on worker threads, completions on the main thread, and the game's load-error hook.
//
//   scenario::AssetFileSettings settings;
//   settings.assetHost = "https://assets.example.jp/objects/sorane";
//   settings.dataFolder = "data";
//   scenario::AssetFileManager files(world, db, settings);
//   files.SetLoadErrorHandler([](scenario::AssetFile& f, std::function<void()> retry) {
//       ShowRetryDialog(f.Error(), retry);               // retry() loads the file again
//   });
//   files.Load(files.File(url), [](scenario::AssetFile& f) { Use(f.Texture()); });
//
// Completions run at step 2 of a frame (the World's main-thread queue), never on the
// caller's stack, and only after a successful load. A failed load goes to the handler, which
// may ask for a reload; the waiting completions stay queued for it. Without a handler a
// failure is one error line, its completions are dropped and the failure callbacks given to
// Load run instead (from the queue too), so a caller waiting on the file can give up. A path
// the AssetPathPolicy refuses is one error line as well and never reaches the handler
// (retrying cannot help): its failure callbacks run whether a handler is installed or not.
// At most kMaxDownloads files load at once; the rest wait in order. A file in the cache
// makes no network request. A file already loaded completes without loading again.
//
// A file that keeps failing is not hammered: after the n-th failure in a row no new attempt
// starts before 0.5 s * 2^(n-1) (at most 8 s, or the 503's Retry-After up to a minute) of
// frame time have passed, so a handler that retries while it is called, and a new Load of the
// failed file, wait that long. The wait counts as a pending load. A retry the handler asks for
// after it has returned (the player pressed the dialog's retry button) starts at once, or
// once a 503's Retry-After has passed.
//
//   files.Load(file, [](scenario::AssetFile& f) { Use(f); },
//              [](scenario::AssetFile& f) { GiveUp(f.Error()); });   // no handler installed
//   files.Prefetch(files.File(url));   // into the disk cache; nothing kept in memory
//
// Prefetch downloads a file into the cache (checking a picture by decoding it) without
// keeping its bytes or texture: the entry stays unloaded, IsCached turns true, and a later
// Load reads the disk. A file already cached, local or loaded completes at once (through the
// queue). A Load that joins a prefetch in flight gets the bytes read back from the cache.
//
// A download that is cut off keeps its bytes in a side file of the cache (see AssetTransfer
// and AssetCache), and the next attempt, in this run or a later one, asks only for the rest.
//
// Destroying the manager cancels the transfers in flight and waits for the workers (about
// a second at most); results still queued are dropped, but a file already stored in the cache
// is recorded there (so a quit just after a download does not fetch it again).
// FinishDownloads, for a host that is quitting, first lets the loads queued and running end. Not
// supported: use off the main thread, two managers over one cache folder, unloading entries.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/rx/FrameScheduler.h"
#include "platform/rx/Subscription.h"
#include "platform/scenario/assets/AssetCache.h"
#include "platform/scenario/assets/AssetFile.h"
#include "platform/scenario/assets/AssetPathPolicy.h"
#include "platform/scenario/assets/AssetTransfer.h"

namespace engine {
class Database;
class World;
}  // namespace engine

namespace scenario {

struct AssetFileSettings {
    // The https base every remote path must lie below, e.g. ".../objects/sorane".
    std::string assetHost;
    // File URLs are allowed only below this folder.
    std::filesystem::path dataFolder;
    // Empty: "AssetCache" in engine::PersistentData::Path().
    std::filesystem::path cacheFolder;
    AssetTransferSettings transfer;
};

// An engine::Object so that screens hold it through a Handle.
class AssetFileManager : public engine::Object {
public:
    using Completion = std::function<void(AssetFile&)>;
    // Told that a load has failed for good (see above); the file carries the error.
    using Failure = std::function<void(AssetFile&)>;
    using LoadErrorHandler = std::function<void(AssetFile&, std::function<void()> retry)>;
    static constexpr size_t kMaxDownloads = 4;
    static constexpr double kFirstRetryDelay = 0.5;
    static constexpr double kMaxRetryDelay = 8.0;
    static constexpr double kMaxRetryAfter = 60.0;

    // Opening sweeps the cache (see AssetCache). `world` and `db` must outlive the manager.
    AssetFileManager(engine::World& world, engine::Database& db, AssetFileSettings settings);
    ~AssetFileManager();
    AssetFileManager(const AssetFileManager&) = delete;
    AssetFileManager& operator=(const AssetFileManager&) = delete;

    const AssetFileSettings& Settings() const { return settings_; }
    // The disk cache, to look at (main thread).
    const AssetCache& Cache() const { return cache_; }

    // The entry of `fullPath`, created if missing.
    AssetFile& File(std::string_view fullPath);
    AssetFile* Find(std::string_view fullPath) const;
    const std::map<std::string, std::unique_ptr<AssetFile>, std::less<>>& Files() const {
        return files_;
    }

    void Load(AssetFile& file, Completion onComplete = {}, Failure onFailure = {});
    void Prefetch(AssetFile& file, Completion onComplete = {}, Failure onFailure = {});
    void SetLoadErrorHandler(LoadErrorHandler handler) { errorHandler_ = std::move(handler); }

    // Drops what is known of a file whose content turned out unusable (a chapter that answered
    // a web page): its cache record and disk copy go and the entry is as never loaded, so the
    // next Load fetches it again. A file loading now is left alone (false).
    bool Discard(AssetFile& file);

    // Whether the disk cache holds this path checked and complete (false for local files).
    bool IsCached(std::string_view fullPath) const;
    bool IsCached(const AssetFile& file) const { return IsCached(file.Path()); }
    bool IsLocal(std::string_view fullPath) const;

    // For the download screen: the loads started since the manager was last idle.
    struct DownloadProgress {
        uint64_t bytesReceived = 0;
        uint64_t bytesTotal = 0;  // meaningful when totalKnown
        bool totalKnown = true;   // false while a waiting file's size is unknown
        size_t filesDone = 0;
        size_t filesTotal = 0;
    };
    DownloadProgress Progress() const;
    // Loads queued, running or held back after failures, and failed loads whose completions
    // wait for the retry the load-error handler was given: a download is not over while a
    // file it needs waits for the player's answer to a retry dialog.
    size_t PendingCount() const { return jobs_.size() + awaitingRetry_.size(); }

    // For a host that is quitting: waits, at most `seconds` of real time, for the loads queued
    // and running to end, and records the files they stored, so that the next start finds
    // them in the cache. Their completions stay queued for frames that may never run; loads
    // held back after failures are not waited for. False when the time ran out first.
    bool FinishDownloads(double seconds);

private:
    struct Job;
    struct Outcome;

    void Request(AssetFile& file, AssetFile::Waiter waiter);
    // Starts (or holds back) the load the file's waiters ask for.
    void Start(AssetFile& file);
    void Enqueue(AssetFile& file, const AssetPathPolicy::Target& target, bool keep);
    void Queue(const std::shared_ptr<Job>& job);
    double Now() const;
    void WorkerLoop();
    Outcome Run(Job& job);
    void Finish(const std::shared_ptr<Job>& job, Outcome& outcome);
    void Fail(AssetFile& file, std::string error, std::optional<double> retryAfter);
    // Hands the waiters' completions (or failure callbacks) to the main-thread queue.
    void PostCompletions(AssetFile& file);
    void PostFailures(AssetFile& file);
    // Records the files the workers stored that no Finish has recorded yet.
    void RecordStored();

    AssetFileSettings settings_;
    AssetPathPolicy policy_;
    AssetCache cache_;
    rx::FrameScheduler::Link mainThread_;
    LoadErrorHandler errorHandler_;
    std::map<std::string, std::unique_ptr<AssetFile>, std::less<>> files_;

    // Main thread: loads not finished yet, and the finished part of this busy spell.
    std::vector<std::shared_ptr<Job>> jobs_;
    DownloadProgress finished_;
    // Frame timers of the jobs held back after failures.
    std::map<const Job*, rx::Subscription> heldBack_;
    // Failed under a handler, their waiters kept for the retry.
    std::set<const AssetFile*> awaitingRetry_;

    // Shared with the workers.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Job>> queue_;
    size_t busy_ = 0;  // workers running a job
    // Stored by a worker, not yet recorded by Finish.
    std::map<std::string, AssetCache::Record> unrecorded_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;

    // Posted work checks this before touching the manager: it may be gone by then.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace scenario
