/*
 * Builds a temporary folder of run folders in different states and checks that RemoveLeftovers
 * deletes just the one whose process has ended and whose lock nobody holds. Forked children supply
 * the ended process ids and the live lock holder.
 */
#include "app/headless/RunSaveFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/TempFolder.h"
#include "platform/engine/SaveFolderLock.h"

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t DeadPid() {
    pid_t child = ::fork();
    if (child == 0) _exit(0);
    // Waiting reaps the child; until then its id would still belong to a zombie.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

fs::path MakeRun(const fs::path& temp, long pid) {
    fs::path folder =
        temp / (std::string(app::RunSaveFolder::kPrefix) + std::to_string(pid) + "-0");
    fs::create_directories(folder);
    std::ofstream(folder / "novel.db") << "saves of an earlier run";
    return folder;
}

TEST(RunSaveFolderTest, TheFoldersOfKilledRunsGoAndLiveOnesStay) {
    test::TempFolder temp;
    const fs::path killed = MakeRun(temp.Path(), DeadPid());
    const fs::path live = MakeRun(temp.Path(), ::getppid());
    // A process id reused by another process: its folder is still held by a live run.
    const fs::path reused = MakeRun(temp.Path(), DeadPid());
    // The pipe orders the two processes: the cleanup below starts after the child reports 1, that
    // is, once it holds the lock. The child then pauses with the lock alive until it is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        engine::SaveFolderLock lock(reused);
        char byte = lock.Held() ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    const fs::path other = temp / "novel-runner-notes";
    fs::create_directories(other);

    EXPECT_EQ(app::RunSaveFolder::RemoveLeftovers(temp.Path()), 1);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live / "novel.db"));
    EXPECT_TRUE(fs::exists(reused / "novel.db"));
    EXPECT_TRUE(fs::exists(other));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
