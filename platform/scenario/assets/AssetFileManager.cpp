/*
 * Loads asset files from the data folder, the disk cache or the network on a few worker threads
 * and hands the results back on the main thread. Request records a waiter, Start checks the path,
 * and Enqueue and Queue pass a Job to WorkerLoop, where Run fills an Outcome that Finish applies
 * to the entry. mutex_ guards queue_, busy_ and unrecorded_; entries, jobs_ and the cache's
 * records belong to the main thread. Posted callbacks hold a weak reference to alive_ and do
 * nothing once the manager is gone. Failures set a back-off that the next Enqueue respects.
 */
#include "platform/scenario/assets/AssetFileManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <system_error>

#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"

namespace scenario {

// All a worker needs, copied on the main thread so that Run need not touch the entry or the
// database. The progress counters are the part both threads use at the same time.
struct AssetFileManager::Job {
    AssetFile* file = nullptr;  // main thread only
    AssetPathPolicy::Target target;
    bool picture = false;
    std::string cacheName;
    // The record as it was when the job was made; empty when the file has to be fetched.
    std::optional<AssetCache::Record> cached;
    std::filesystem::path cacheFolder;
    std::filesystem::path sideFile;
    uint64_t packageSize = 0;
    bool keep = true;  // false: a prefetch, the bytes go to the disk only
    AssetTransfer::Progress progress;
};

// What Run hands to Finish. A job can succeed and still carry a storeError: the bytes arrived but
// could not be cached.
struct AssetFileManager::Outcome {
    bool ok = false;
    std::vector<uint8_t> bytes;
    // Taken before a prefetch drops its bytes, so progress and package size still have the real
    // length.
    uint64_t length = 0;
    std::shared_ptr<const engine::Texture> texture;
    std::string error;
    std::optional<double> retryAfter;
    bool fromCache = false;
    bool cacheDiscarded = false;
    // Set when a new file lies in the cache folder and its database row is still to be written.
    std::optional<AssetCache::Record> stored;
    std::string storeError;
    uint64_t resumedFrom = 0;
};

namespace {

std::filesystem::path CacheFolderOf(const AssetFileSettings& settings) {
    return settings.cacheFolder.empty() ? engine::PersistentData::Path() / "AssetCache"
                                        : settings.cacheFolder;
}

bool ReadLocal(const std::filesystem::path& file, uint64_t maxBytes, std::vector<uint8_t>& bytes,
               std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": " + ec.message();
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (size > maxBytes) {
        error = file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    bytes.resize(size);
    std::ifstream in(file, std::ios::binary);
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace

AssetFileManager::AssetFileManager(engine::World& world, engine::Database& db,
                                   AssetFileSettings settings)
    : settings_(std::move(settings)),
      policy_(settings_.assetHost, settings_.dataFolder),
      cache_(db, CacheFolderOf(settings_)),
      mainThread_(world.Scheduler().GetLink()) {
    AssetTransfer::GlobalInit();
}

AssetFileManager::~AssetFileManager() {
    // First of all, so that callbacks already posted find the manager gone and leave its members
    // alone.
    alive_.reset();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs not yet begun are dropped. Running ones see stopping_, which Fetch is given as
        // well, and must end before the joins return.
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
    // After the joins no worker can add to unrecorded_. Files stored by jobs whose Finish will not
    // run still get their rows here, or the next sweep would discard them.
    RecordStored();
}

// Blocks the calling thread until the workers are idle or the time is up, and returns whether they
// became idle. Jobs held back by a retry delay are not in queue_ and are not waited for.
bool AssetFileManager::FinishDownloads(double seconds) {
    bool settled = false;
    {
        std::unique_lock lock(mutex_);
        settled = idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this] { return queue_.empty() && busy_ == 0; });
    }
    // Finish cannot run while the main thread is blocked here, so the rows are written directly.
    // Finish later sees that its record has gone from unrecorded_ and does not add it again.
    RecordStored();
    return settled;
}

void AssetFileManager::RecordStored() {
    std::map<std::string, AssetCache::Record> stored;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and written outside it, so workers do not wait for the
        // database.
        stored.swap(unrecorded_);
    }
    for (const auto& [name, record] : stored)
        if (!cache_.Add(record)) cache_.Erase(name);
}

// Paths are compared exactly as written, so two spellings make two entries. Each entry is
// allocated on its own and does not move when files_ grows.
AssetFile& AssetFileManager::File(std::string_view fullPath) {
    auto it = files_.find(fullPath);
    if (it == files_.end())
        it = files_
                 .emplace(std::string(fullPath),
                          std::make_unique<AssetFile>(AssetFile::Key{}, std::string(fullPath)))
                 .first;
    return *it->second;
}

AssetFile* AssetFileManager::Find(std::string_view fullPath) const {
    auto it = files_.find(fullPath);
    return it == files_.end() ? nullptr : it->second.get();
}

bool AssetFileManager::IsCached(std::string_view fullPath) const {
    std::string error;
    auto target = policy_.Check(fullPath, error);
    return target && target->kind == AssetPathPolicy::Kind::Remote &&
           cache_.Has(AssetCache::NameFor(target->url));
}

bool AssetFileManager::Discard(AssetFile& file) {
    // An entry with a job in flight or with waiters is left as it is; clearing it would pull the
    // file from under them.
    if (file.state_ == AssetFile::LoadState::Loading || !file.waiting_.empty()) return false;
    std::string error;
    if (auto target = policy_.Check(file.Path(), error);
        target && target->kind == AssetPathPolicy::Kind::Remote)
        cache_.Erase(AssetCache::NameFor(target->url));
    // The failure streak and retryNotBefore_ are not reset, so discarding a file does not get
    // round its back-off.
    file.state_ = AssetFile::LoadState::None;
    file.bytes_.clear();
    file.texture_.reset();
    file.cached_ = false;
    return true;
}

bool AssetFileManager::IsLocal(std::string_view fullPath) const {
    std::string error;
    auto target = policy_.Check(fullPath, error);
    return target && target->kind == AssetPathPolicy::Kind::Local;
}

void AssetFileManager::Load(AssetFile& file, Completion onComplete, Failure onFailure) {
    Request(file, {std::move(onComplete), std::move(onFailure), true});
}

void AssetFileManager::Prefetch(AssetFile& file, Completion onComplete, Failure onFailure) {
    Request(file, {std::move(onComplete), std::move(onFailure), false});
}

// The one way in for Load and Prefetch. A request for a file already loading only adds its waiter,
// and Finish or Fail serves them all together.
void AssetFileManager::Request(AssetFile& file, AssetFile::Waiter waiter) {
    const bool idle = file.state_ != AssetFile::LoadState::Loading;
    // A prefetch is content with a local or cached file and needs no job; a Load still needs one
    // to bring the bytes into memory.
    const bool onDisk = !waiter.bytes && idle && (IsLocal(file.Path()) || IsCached(file));
    file.waiting_.push_back(std::move(waiter));
    if (file.state_ == AssetFile::LoadState::Loaded || onDisk) {
        // Posted through the scheduler like a completion after a job, not called directly from
        // within Load.
        PostCompletions(file);
        return;
    }
    if (idle) Start(file);
}

void AssetFileManager::Start(AssetFile& file) {
    // This attempt replaces a retry still being waited for.
    awaitingRetry_.erase(&file);
    std::string error;
    auto target = policy_.Check(file.Path(), error);
    // A refused path goes neither to the error handler nor into the back-off: the same path would
    // be refused again. The waiters are told at once.
    if (!target) {
        file.state_ = AssetFile::LoadState::Failed;
        file.error_ = error;
        ++file.failures_;
        engine::Log::Error(error);
        PostFailures(file);
        return;
    }
    // One waiter that wants bytes is enough to keep them, even if the others only prefetch.
    const bool keep = std::any_of(file.waiting_.begin(), file.waiting_.end(),
                                  [](const AssetFile::Waiter& w) { return w.bytes; });
    file.state_ = AssetFile::LoadState::Loading;
    Enqueue(file, *target, keep);
}

double AssetFileManager::Now() const {
    // Seconds can be absent; 0 is used then.
    return mainThread_.Seconds().value_or(0.0);
}

// Creates the job and queues it now or, while the back-off lasts, from a timer. The job is in
// jobs_ in both cases, so Progress counts a held-back file too.
void AssetFileManager::Enqueue(AssetFile& file, const AssetPathPolicy::Target& target, bool keep) {
    // With no job left the last busy spell is over, and progress starts again from zero.
    if (jobs_.empty()) finished_ = {};
    auto job = std::make_shared<Job>();
    job->file = &file;
    job->target = target;
    job->picture = file.IsPicture();
    job->packageSize = file.packageSize_;
    job->keep = keep;
    if (target.kind == AssetPathPolicy::Kind::Remote) {
        job->cacheName = AssetCache::NameFor(target.url);
        job->cached = cache_.Find(job->cacheName);
        job->cacheFolder = cache_.Folder();
        job->sideFile = cache_.SideFileFor(job->cacheName);
        // For a cached file the total is known before any byte is read.
        if (job->cached) job->progress.total = job->cached->length;
    }
    jobs_.push_back(job);
    const double wait = file.retryNotBefore_ - Now();
    // Without a frame scheduler nothing could wake it later: better early than never.
    if (wait <= rx::FrameScheduler::kClockTolerance || !rx::FrameScheduler::Current()) {
        Queue(job);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The subscription stays in heldBack_ until Finish removes it. The job is captured by shared
    // pointer, so it is still valid when the timer fires.
    heldBack_[job.get()] = rx::Timer(wait).Subscribe([this, alive, job](int64_t) {
        if (alive.lock()) Queue(job);
    });
}

void AssetFileManager::Queue(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard lock(mutex_);
        // Cache hits cost no network time; they should not wait behind downloads.
        if (job->cached)
            queue_.push_front(job);
        else
            queue_.push_back(job);
        // Threads are added one at a time as needed, up to kMaxDownloads and never more than there
        // are unfinished jobs: a second job brings a second thread, while a lone retry reuses the
        // first. They stay until the destructor joins them.
        if (workers_.size() < kMaxDownloads && workers_.size() < jobs_.size())
            workers_.emplace_back([this] { WorkerLoop(); });
    }
    wake_.notify_one();
}

// Takes one job at a time, runs it without the lock and posts the outcome to the main thread.
// Stopping takes precedence over queued work.
void AssetFileManager::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the same lock that takes the job from the queue; otherwise
            // FinishDownloads could see an empty queue and no busy worker while a job is in hand.
            ++busy_;
        }
        auto outcome = std::make_shared<Outcome>(Run(*job));
        outcome->length = outcome->bytes.size();
        if (!job->keep) {
            // A prefetch only wanted the file checked and on the disk.
            outcome->bytes = {};
            outcome->texture.reset();
        }
        {
            std::lock_guard lock(mutex_);
            // Noted before busy_ drops and under one lock, so whoever sees the workers idle also
            // finds this record.
            if (outcome->stored) unrecorded_[outcome->stored->name] = *outcome->stored;
            --busy_;
        }
        idle_.notify_all();
        if (stopping_) return;
        std::weak_ptr<int> alive = alive_;
        // job and outcome are shared pointers and live until the post has run. The weak reference
        // is tested before any member is used.
        mainThread_.Post([this, alive, job, outcome] {
            if (alive.lock()) Finish(job, *outcome);
        });
    }
}

// Worker thread: touches only the job and the settings, never an entry or the database.
AssetFileManager::Outcome AssetFileManager::Run(Job& job) {
    Outcome out;
    // Files that are not pictures pass unread. For a picture it fills the texture, or the error
    // when the bytes do not decode.
    const auto decode = [&](std::vector<uint8_t>& bytes) {
        if (!job.picture) return true;
        std::string why;
        out.texture = engine::ImageDecoder::Decode(job.target.url, bytes.data(), bytes.size(), why);
        if (!out.texture) out.error = job.target.url + ": not a picture (" + why + ")";
        return out.texture != nullptr;
    };

    if (job.target.kind == AssetPathPolicy::Kind::Local) {
        out.ok = ReadLocal(job.target.localFile, settings_.transfer.maxFileBytes, out.bytes,
                           out.error) &&
                 decode(out.bytes);
        job.progress.received = out.bytes.size();
        if (!out.ok) out.bytes.clear();
        return out;
    }

    if (job.cached) {
        const auto file = job.cacheFolder / job.cacheName;
        // Both must hold: the bytes match the record and, for a picture, still decode.
        if (auto bytes = AssetCache::ReadChecked(file, *job.cached); bytes && decode(*bytes)) {
            out.ok = true;
            out.fromCache = true;
            out.bytes = std::move(*bytes);
            job.progress.received = out.bytes.size();
            return out;
        }
        // Damaged since the sweep: fetch it again rather than serve it.
        std::error_code ec;
        std::filesystem::remove(file, ec);
        out.cacheDiscarded = true;
        // Whatever the failed cache attempt left is cleared, so the outcome describes the fetch
        // alone.
        out.texture.reset();
        out.error.clear();
    }

    // The side file holds the bytes of an earlier cut transfer, which is how resumedFrom can be
    // above zero.
    auto result = AssetTransfer::Fetch(job.target.url, settings_.transfer, job.progress, stopping_,
                                       job.sideFile);
    out.resumedFrom = result.resumedFrom;
    if (!result.ok) {
        out.error = std::move(result.error);
        out.retryAfter = result.retryAfterSeconds;
        return out;
    }
    // An error page served in place of a picture must not be cached as that picture.
    if (!decode(result.bytes)) return out;
    // Set before storing: a full disk costs the cached copy, not the load.
    out.ok = true;
    out.bytes = std::move(result.bytes);
    out.stored = AssetCache::Store(job.cacheFolder, job.cacheName, job.target.url, out.bytes,
                                   out.storeError);
    return out;
}

void AssetFileManager::Finish(const std::shared_ptr<Job>& job, Outcome& outcome) {
    // The job leaves jobs_ before finished_ counts it, so Progress does not count the file twice.
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
    heldBack_.erase(job.get());
    AssetFile& file = *job->file;

    if (outcome.stored) {
        bool unrecorded = false;
        {
            std::lock_guard lock(mutex_);
            // Nothing erased means that RecordStored took the record first.
            unrecorded = unrecorded_.erase(outcome.stored->name) == 1;
        }
        // RecordStored (a quit waiting for the downloads) may have recorded it already.
        if (unrecorded && !cache_.Add(*outcome.stored)) cache_.Erase(outcome.stored->name);
    } else if (outcome.cacheDiscarded) {
        // The damaged copy goes; a cut fetch of its replacement resumes next time.
        cache_.Erase(job->cacheName, /*keepPartial=*/true);
    }
    if (!outcome.storeError.empty()) engine::Log::Error(outcome.storeError);
    if (outcome.ok && outcome.resumedFrom > 0)
        engine::Log::Info(job->target.url + ": resumed at byte " +
                          std::to_string(outcome.resumedFrom));

    const bool wantsBytes = std::any_of(file.waiting_.begin(), file.waiting_.end(),
                                        [](const AssetFile::Waiter& w) { return w.bytes; });
    // Nobody is called yet and the state stays Loading; the waiters stay on the entry for the
    // second job. If the file could not be cached, that job fetches it again.
    if (outcome.ok && !job->keep && wantsBytes) {
        // A Load joined this prefetch: read the file back from where it now lies.
        file.streak_ = 0;
        file.retryNotBefore_ = 0.0;
        // Enqueue resets finished_ when this was the only job. With 3 files done it would fall
        // back to 0, so the count is saved and put back.
        const DownloadProgress spell = finished_;  // the same busy spell goes on
        Enqueue(file, job->target, true);
        finished_ = spell;
        return;
    }
    // A failed file counts as done too, but adds no bytes. With 2 finished and 3 still in jobs_,
    // Progress reports 2 of 5.
    ++finished_.filesDone;
    ++finished_.filesTotal;
    if (!outcome.ok) {
        Fail(file, std::move(outcome.error), outcome.retryAfter);
        return;
    }
    finished_.bytesReceived += outcome.length;
    finished_.bytesTotal += outcome.length;
    file.local_ = job->target.kind == AssetPathPolicy::Kind::Local;
    // Asked after Add above, so a file whose row was refused is not called cached.
    file.cached_ = !file.local_ && cache_.Has(job->cacheName);
    file.error_.clear();
    file.retryAfter_.reset();
    file.streak_ = 0;
    file.retryNotBefore_ = 0.0;
    if (job->keep) {
        file.state_ = AssetFile::LoadState::Loaded;
        file.bytes_ = std::move(outcome.bytes);
        file.texture_ = std::move(outcome.texture);
    } else {
        // A prefetched entry has no bytes, so it must not be Loaded; a later Load starts a job
        // that reads the disk copy. The measured length stands in for a package size nobody gave.
        file.state_ = AssetFile::LoadState::None;
        if (file.packageSize_ == 0) file.packageSize_ = outcome.length;
    }
    // Moved out before any callback runs, because a callback may request this same file and so add
    // to waiting_.
    auto waiting = std::move(file.waiting_);
    file.waiting_.clear();
    for (auto& waiter : waiting)
        if (waiter.done) waiter.done(file);
}

// Records the failure and sets when the next attempt may start. Without an error handler the
// waiters fail now; with one they stay on the entry until its retry succeeds or another request
// settles them.
void AssetFileManager::Fail(AssetFile& file, std::string error, std::optional<double> retryAfter) {
    file.state_ = AssetFile::LoadState::Failed;
    file.error_ = std::move(error);
    file.retryAfter_ = retryAfter;
    ++file.failures_;
    ++file.streak_;
    // Doubles with each failure in a row: streaks 1, 2 and 3 give 1, 2 and 4 times
    // kFirstRetryDelay, up to kMaxRetryDelay. Capping the streak at 16 keeps the power small.
    double wait = std::min(kFirstRetryDelay * std::ldexp(1.0, std::min(file.streak_, 16) - 1),
                           kMaxRetryDelay);
    // The server's delay can lengthen the wait but not shorten it, and is itself capped at
    // kMaxRetryAfter.
    if (retryAfter && *retryAfter > 0) wait = std::max(wait, std::min(*retryAfter, kMaxRetryAfter));
    file.retryNotBefore_ = Now() + wait;
    if (!errorHandler_) {
        engine::Log::Error(file.error_);
        PostFailures(file);
        return;
    }
    if (!file.waiting_.empty()) awaitingRetry_.insert(&file);
    std::weak_ptr<int> alive = alive_;
    AssetFile* target = &file;
    // Copied: the handler may replace itself while it runs.
    auto handler = errorHandler_;
    // True while the handler is on the stack. Shared, because the retry function may be kept and
    // called long after this method has returned.
    auto handling = std::make_shared<bool>(true);
    // What the server asked for stands even then.
    const double serverWait =
        retryAfter && *retryAfter > 0 ? std::min(*retryAfter, kMaxRetryAfter) : 0.0;
    // The server's deadline is fixed at the time of the failure. If it asked for 30 seconds and
    // the player retries after 10, the attempt waits 20 more; after 40 it starts at once.
    handler(file, [this, alive, target, handling, until = Now() + serverWait] {
        if (!alive.lock()) return;
        // A second retry of the same failure, or one after a Load that started it anew.
        if (target->state_ != AssetFile::LoadState::Failed) return;
        // Asked for after the handler returned (the player's answer to a retry dialog): at
        // once. One made by the handler itself is automatic and waits out the back-off.
        if (!*handling) target->retryNotBefore_ = until;
        Start(*target);
    });
    *handling = false;
}

void AssetFileManager::PostCompletions(AssetFile& file) {
    auto waiting = std::move(file.waiting_);
    file.waiting_.clear();
    // Waiters that gave no callback are dropped, and nothing is posted if none remain.
    std::erase_if(waiting, [](const AssetFile::Waiter& w) { return !w.done; });
    if (waiting.empty()) return;
    std::weak_ptr<int> alive = alive_;
    AssetFile* target = &file;
    mainThread_.Post([alive, target, waiting = std::move(waiting)] {
        // target is a plain pointer to an entry the manager owns, so this test must come before it
        // is used.
        if (!alive.lock()) return;
        for (const auto& waiter : waiting) waiter.done(*target);
    });
}

// The counterpart for failures. The callbacks run later, so a new request may already have changed
// the entry's state by then.
void AssetFileManager::PostFailures(AssetFile& file) {
    auto waiting = std::move(file.waiting_);
    file.waiting_.clear();
    std::erase_if(waiting, [](const AssetFile::Waiter& w) { return !w.failed; });
    if (waiting.empty()) return;
    std::weak_ptr<int> alive = alive_;
    AssetFile* target = &file;
    mainThread_.Post([alive, target, waiting = std::move(waiting)] {
        if (!alive.lock()) return;
        for (const auto& waiter : waiting) waiter.failed(*target);
    });
}

// Adds the unfinished jobs to the totals of those finished in this busy spell.
AssetFileManager::DownloadProgress AssetFileManager::Progress() const {
    DownloadProgress p = finished_;
    for (const auto& job : jobs_) {
        ++p.filesTotal;
        // Workers go on writing these counters, so the two values may come from slightly different
        // moments.
        const uint64_t received = job->progress.received.load(std::memory_order_relaxed);
        uint64_t total = job->progress.total.load(std::memory_order_relaxed);
        // Until the transfer knows its length, the size from the manifest is used; with neither,
        // the overall total is marked as unknown.
        if (total == 0) total = job->packageSize;
        if (total == 0) p.totalKnown = false;
        p.bytesReceived += received;
        // Keeps the total from falling below what has arrived: a package size of 100 with 120
        // bytes received counts as 120.
        p.bytesTotal += std::max(total, received);
    }
    return p;
}

}  // namespace scenario
