#include "platform/engine/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace engine {

struct SaveFolderLock::Entry {
    int fd = -1;
    std::string key;
    ~Entry();
};

namespace {

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

long ReadHolder(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    return n > 0 ? std::strtol(buf, nullptr, 10) : 0;
}

}  // namespace

// The holds of this process by folder; weak, so that the last hold to go unlocks.
std::map<std::string, std::weak_ptr<SaveFolderLock::Entry>>& SaveFolderLock::Registry() {
    static std::map<std::string, std::weak_ptr<Entry>> held;
    return held;
}

SaveFolderLock::Entry::~Entry() {
    // Unlocked by the close; the file stays, since removing it would race a new holder.
    if (fd >= 0) ::close(fd);
}

SaveFolderLock::SaveFolderLock(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    const std::string key = (ec ? folder : canonical).string();
    std::lock_guard<std::mutex> guard(Mutex());
    if (auto it = Registry().find(key); it != Registry().end()) {
        if ((entry_ = it->second.lock())) return;
    }
    const std::filesystem::path file = folder / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // No lock file and none can be made (a read-only folder): nothing can be written there,
    // so there is nothing to guard.
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        holder_ = ReadHolder(fd);
        heldElsewhere_ = true;
        ::close(fd);
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the number only the refused process's message is poorer.
    const bool written = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) ==
                                                        static_cast<ssize_t>(pid.size());
    (void)written;
    auto entry = std::make_shared<Entry>();
    entry->fd = fd;
    entry->key = key;
    Registry()[key] = entry;
    entry_ = std::move(entry);
}

SaveFolderLock::~SaveFolderLock() {
    std::lock_guard<std::mutex> guard(Mutex());
    if (entry_ && entry_.use_count() == 1) Registry().erase(entry_->key);
    entry_.reset();
}

SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept
    : entry_(std::move(other.entry_)),
      heldElsewhere_(other.heldElsewhere_),
      holder_(other.holder_) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
    if (this != &other) {
        SaveFolderLock gone(std::move(*this));
        entry_ = std::move(other.entry_);
        heldElsewhere_ = other.heldElsewhere_;
        holder_ = other.holder_;
    }
    return *this;
}

}  // namespace engine
