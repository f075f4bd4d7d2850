/*
 * Gives each run a save folder of its own under the system's temporary folder, named by process id
 * and a counter, and deletes it at the end. The constructor first clears away folders whose
 * process has ended, then creates and locks its own.
 */
#include "app/headless/RunSaveFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace app {

namespace {

// The process id in "novel-run-<pid>-<n>", or 0.
long OwnerOf(const std::string& name) {
    const std::string prefix = RunSaveFolder::kPrefix;
    if (!name.starts_with(prefix)) return 0;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    // "novel-run-412-0" gives 412. Without digits, or without a dash right after them, the result
    // is 0 and the folder is left alone.
    return end && *end == '-' && pid > 0 ? pid : 0;
}

bool Alive(long pid) {
    // Signal 0 only asks whether the process exists; EPERM means it does but belongs to another
    // user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int RunSaveFolder::RemoveLeftovers(const std::filesystem::path& temp) {
    std::error_code ec;
    std::vector<std::filesystem::path> gone;
    for (const auto& e : std::filesystem::directory_iterator(temp, ec)) {
        long pid = OwnerOf(e.path().filename().string());
        if (pid == 0 || pid == ::getpid() || Alive(pid) || !e.is_directory(ec)) continue;
        // Deleting waits until the walk is over, so the iterator does not run over a changing
        // folder.
        gone.push_back(e.path());
    }
    int removed = 0;
    for (const auto& folder : gone) {
        // A live run holds its folder even where its process id was reused.
        engine::SaveFolderLock lock(folder);
        if (lock.HeldElsewhere()) continue;
        if (std::filesystem::remove_all(folder, ec) > 0 && !ec) {
            ++removed;
            engine::Log::Info(
                "novel run: removed the saves of a run that ended without cleaning up: " +
                folder.string());
        }
    }
    return removed;
}

RunSaveFolder::RunSaveFolder() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    RemoveLeftovers(temp);
    static int counter = 0;
    path_ = temp /
            (std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // A dead process may have had the same id, and RemoveLeftovers skips this process's own.
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_, ec);
    lock_ = engine::SaveFolderLock(path_);
}

RunSaveFolder::~RunSaveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace app
