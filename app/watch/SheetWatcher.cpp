/*
 * Compares snapshots of the folder, each a map from relative path to write time and size. Poll
 * takes a fresh one per call and holds it against two kept ones. The last poll's tells whether
 * files are still moving; the last reported one yields the list of changes.
 */
#include "app/watch/SheetWatcher.h"

#include <system_error>
#include <utility>

namespace app {

namespace fs = std::filesystem;

SheetWatcher::SheetWatcher(fs::path folder) : folder_(std::move(folder)) {
    reported_ = Scan();
    seen_ = reported_;
}

SheetWatcher::Stamps SheetWatcher::Scan() const {
    Stamps stamps;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const fs::path relative = entry.path().lexically_relative(folder_);
        // Applies at the top level only: a folder named assets deeper down is still walked. The
        // continue skips the entry, not the descent into it.
        if (it.depth() == 0 && entry.is_directory(ec)) {
            // The asset host's files and the driver scripts are not the story's.
            const fs::path name = relative.filename();
            if (name == "assets" || name == "scripts") it.disable_recursion_pending();
            continue;
        }
        const fs::path extension = entry.path().extension();
        if (extension != ".csv" && extension != ".json") continue;
        std::error_code fileError;
        if (!entry.is_regular_file(fileError)) continue;
        Stamp stamp;
        stamp.written = entry.last_write_time(fileError);
        stamp.size = entry.file_size(fileError);
        // A file gone between the listing and its stamp is gone.
        if (!fileError) stamps.emplace(relative, stamp);
    }
    return stamps;
}

std::optional<std::vector<fs::path>> SheetWatcher::Poll(double now) {
    Stamps stamps = Scan();
    // A further difference restarts the wait: writes seen at 10.0 and 10.2 are reported from 10.5
    // on.
    if (stamps != seen_) {
        seen_ = std::move(stamps);
        seenSince_ = now;
        return std::nullopt;
    }
    // Files back at their reported stamps leave nothing to report, however long they stand still.
    if (seen_ == reported_ || now - seenSince_ < kSettleSeconds) return std::nullopt;
    std::vector<fs::path> changed;
    for (const auto& [path, stamp] : seen_) {
        auto before = reported_.find(path);
        if (before == reported_.end() || !(before->second == stamp)) changed.push_back(path);
    }
    // Removed files are in the old snapshot alone, so the loop above can't find them.
    for (const auto& [path, stamp] : reported_)
        if (!seen_.count(path)) changed.push_back(path);
    // Without this new baseline, later polls would return the same list again.
    reported_ = seen_;
    return changed;
}

}  // namespace app
