#pragma once
// Notices that an author changed the data folder on disk: the manifest, the sheets, the
// templates and scenes (every .csv and .json below the folder, the asset host's folder and
// the driver scripts left out). It polls each file's modification time and size; a change is
// reported once the files have stood still for the settle time, so a burst of writes (an
// editor's save by rename, a spreadsheet writing several sheets) is one change.
//
//   app::SheetWatcher watcher("data");          // the files as they are now: no change
//   if (auto changed = watcher.Poll(now)) Reload(*changed);
//
// A file caught half-written reads as it was then; its next write is a new change, so a
// reload that failed on it is tried again. Not supported: telling two writes apart that
// leave the same time and size (file systems with coarse times), following symbolic links.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace app {

class SheetWatcher {
public:
    static constexpr double kSettleSeconds = 0.3;

    explicit SheetWatcher(std::filesystem::path folder);

    // `now` in seconds of any steady clock. The files that changed (added, written or
    // removed; relative to the folder) since the last change reported, once settled.
    std::optional<std::vector<std::filesystem::path>> Poll(double now);

private:
    struct Stamp {
        std::filesystem::file_time_type written;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::map<std::filesystem::path, Stamp>;
    Stamps Scan() const;

    std::filesystem::path folder_;
    Stamps reported_;  // as the last change left them
    Stamps seen_;      // at the last poll
    double seenSince_ = 0;
};

}  // namespace app
