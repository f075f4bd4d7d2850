// The save database on real small file systems: a nearly full tmpfs, a nearly full ext4
// image with 1 KiB blocks (where a mapped -shm used to end a quit in SIGBUS) and a read-only
// mount. Each case runs in a child process in a mount namespace of its own; they need the
// right to mount, so they run under `make soak` (NOVEL_SOAK=1) and skip otherwise.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

constexpr int kSkip = 77;

// Fails the child with a message; the parent shows it.
#define CHILD_CHECK(cond)                                                   \
    do {                                                                    \
        if (!(cond)) {                                                      \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
            _exit(1);                                                       \
        }                                                                   \
    } while (0)

bool Insert(Database& db, size_t bytes) {
    Statement st = db.Prepare("INSERT INTO notes (text) VALUES (?)");
    return st.BindText(1, std::string(bytes, 'n')) && st.Run();
}

int64_t Rows(Database& db) {
    Statement st = db.Prepare("SELECT count(*) FROM notes");
    return st.Step() == StepResult::Row ? st.ColumnInt64(0) : -1;
}

void MakeSaves(const std::filesystem::path& path, int rows) {
    Database db(path);
    CHILD_CHECK(db.GetStorage() == Database::Storage::File);
    CHILD_CHECK(db.Migrate("notes", {"CREATE TABLE notes (text TEXT NOT NULL)"}));
    for (int i = 0; i < rows; ++i) CHILD_CHECK(Insert(db, 1000));
}

// Fills the file system, then gives back `keep` bytes.
void FillLeaving(const std::filesystem::path& folder, size_t keep) {
    const std::filesystem::path filler = folder / "filler";
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CHILD_CHECK(fd >= 0);
    std::vector<char> block(1024, 'f');
    off_t size = 0;
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
        size += static_cast<off_t>(block.size());
    CHILD_CHECK(::ftruncate(fd, size > static_cast<off_t>(keep) ? size - static_cast<off_t>(keep)
                                                                : 0) == 0);
    ::fsync(fd);
    ::close(fd);
}

// A nearly full disk: the saves are read, a write fails, the quit ends well, and once space
// is back the same file takes writes. On ext4 with 1 KiB blocks, 9 or 10 KiB left let a
// mapped -shm grow with holes that faulted (SIGBUS) when touched.
void NearlyFull(const std::filesystem::path& mount, size_t keep) {
    const auto path = mount / "novel.db";
    MakeSaves(path, 40);
    FillLeaving(mount, keep);
    {
        Database db(path);
        CHILD_CHECK(db.MovedAsidePath().empty());
        CHILD_CHECK(!db.InMemory());
        CHILD_CHECK(Rows(db) == 40);
        CHILD_CHECK(!Insert(db, 200000));
    }
    std::filesystem::remove(mount / "filler");
    Database db(path);
    CHILD_CHECK(db.GetStorage() == Database::Storage::File);
    CHILD_CHECK(Rows(db) == 40);
    CHILD_CHECK(Insert(db, 1000));
}

// The disk fills while the game runs: writes fail, and the quit (the checkpoint at close)
// must end the process well, not with SIGBUS.
void FillsWhilePlaying(const std::filesystem::path& mount) {
    const auto path = mount / "novel.db";
    MakeSaves(path, 40);
    {
        Database db(path);
        CHILD_CHECK(Rows(db) == 40);
        CHILD_CHECK(Insert(db, 1000));
        FillLeaving(mount, 0);
        for (int i = 0; i < 50; ++i) Insert(db, 3000);
    }
    std::filesystem::remove(mount / "filler");
    Database db(path);
    CHILD_CHECK(db.MovedAsidePath().empty());
    CHILD_CHECK(Rows(db) >= 41);
}

struct Case {
    const char* name;
    // Mounts the file system at the folder; false when this machine cannot.
    std::function<bool(const std::filesystem::path&)> mount;
    std::function<void(const std::filesystem::path&)> run;
};

bool MountTmpfs(const std::filesystem::path& at) {
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k") == 0;
}

bool MountExt4(const std::filesystem::path& at) {
    const std::string image = at.string() + ".img";
    const std::string make = "truncate -s 2M '" + image + "' && mkfs.ext4 -q -b 1024 -F '" + image +
                             "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + at.string() +
                             "' 2>/dev/null";
    return std::system(make.c_str()) == 0;
}

void RunInNamespace(const Case& c, const std::filesystem::path& folder) {
    SCOPED_TRACE(c.name);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kSkip);
        const auto at = folder / "mnt";
        std::filesystem::create_directories(at);
        if (!c.mount(at)) _exit(kSkip);
        {
            LogCapture quiet;
            c.run(at);
        }
        ::umount2(at.c_str(), MNT_DETACH);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkip) {
        std::printf("[ skipped  ] %s: cannot mount here\n", c.name);
        return;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SoakDatabase, RealSmallFileSystemsKeepTheSaves) {
    if (!std::getenv("NOVEL_SOAK")) GTEST_SKIP() << "run by make soak (NOVEL_SOAK=1)";
    const std::vector<Case> cases = {
        {"tmpfs with 16 KiB left", MountTmpfs, [](const auto& m) { NearlyFull(m, 16 * 1024); }},
        {"ext4 (1 KiB blocks) with 4 KiB left", MountExt4,
         [](const auto& m) { NearlyFull(m, 4096); }},
        {"ext4 (1 KiB blocks) with 9 KiB left", MountExt4,
         [](const auto& m) { NearlyFull(m, 9216); }},
        {"ext4 (1 KiB blocks) with 10 KiB left", MountExt4,
         [](const auto& m) { NearlyFull(m, 10240); }},
        {"ext4 with 1 KiB blocks filling up while the game runs", MountExt4, FillsWhilePlaying},
        {"tmpfs filling up while the game runs", MountTmpfs, FillsWhilePlaying},
        {"read-only mount", MountTmpfs,
         [](const std::filesystem::path& mount) {
             MakeSaves(mount / "novel.db", 5);
             CHILD_CHECK(::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                 "size=512k") == 0);
             Database db(mount / "novel.db");
             CHILD_CHECK(db.GetStorage() == Database::Storage::ReadOnly);
             CHILD_CHECK(db.MovedAsidePath().empty());
             CHILD_CHECK(Rows(db) == 5);
             CHILD_CHECK(!Insert(db, 10));
         }},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        RunInNamespace(c, folder.Path());
    }
}

}  // namespace
