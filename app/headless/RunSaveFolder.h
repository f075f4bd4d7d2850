#pragma once
// The saves of one `novel run` without --save-dir: a fresh folder under the system temp
// folder, held (SaveFolderLock) while the run lives and removed with everything in it at the
// end, so a script always starts from a new install.
//
//   app::RunSaveFolder saves;
//   options.game.saveFolder = saves.Path();
//
// A run that was killed leaves its folder behind; the next one removes every such folder
// whose process is gone and whose lock nobody holds.
// Not supported: a temp folder shared with machines of other process id spaces.
#include <filesystem>

#include "platform/engine/SaveFolderLock.h"

namespace app {

class RunSaveFolder {
public:
    static constexpr const char* kPrefix = "novel-run-";

    RunSaveFolder();
    ~RunSaveFolder();
    RunSaveFolder(const RunSaveFolder&) = delete;
    RunSaveFolder& operator=(const RunSaveFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

    // Removes the folders of runs that are gone; the number removed.
    static int RemoveLeftovers(const std::filesystem::path& temp);

private:
    std::filesystem::path path_;
    engine::SaveFolderLock lock_;
};

}  // namespace app
