#pragma once
// Keeps other processes off a save folder: an advisory lock (flock) on "novel.lock" in it,
// held while any SaveFolderLock of this process on that folder is alive. Two copies of the
// game writing one database would each overwrite the other's records, so the second is
// refused instead.
//
//   engine::SaveFolderLock lock(folder);
//   if (lock.HeldElsewhere()) Log::Error("in use by process " + std::to_string(lock.Holder()));
//
// Holds in one process nest (the database, the driver's run and its restarts share one
// lock); the lock goes when the last of them does. The lock file keeps the holder's process
// id, for the message of the refused one. A folder where no lock file can be made (read-only)
// is not held, and not refused either: nothing can be written there anyway.
// Not supported: network file systems whose flock is not shared between machines; a child
// made by fork shares its parent's hold.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class SaveFolderLock {
public:
    static constexpr const char* kFileName = "novel.lock";

    // Holds nothing.
    SaveFolderLock() = default;
    // Takes the lock without waiting.
    explicit SaveFolderLock(const std::filesystem::path& folder);
    ~SaveFolderLock();
    SaveFolderLock(SaveFolderLock&&) noexcept;
    SaveFolderLock& operator=(SaveFolderLock&&) noexcept;

    bool Held() const { return entry_ != nullptr; }
    // Another process holds the folder.
    bool HeldElsewhere() const { return heldElsewhere_; }
    // The process id written by the holder; 0 when unknown.
    long Holder() const { return holder_; }

private:
    struct Entry;
    static std::map<std::string, std::weak_ptr<Entry>>& Registry();

    std::shared_ptr<Entry> entry_;
    bool heldElsewhere_ = false;
    long holder_ = 0;
};

}  // namespace engine
