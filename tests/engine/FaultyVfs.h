#pragma once
// An SQLite VFS over the default one that fails on cue, made the default while it lives: a
// disk that is full (writes and growth fail with SQLITE_FULL, the -shm cannot grow), or a
// folder and files that are read-only (nothing opens for writing, nothing is created).
//
//   test::FaultyVfs vfs;
//   vfs.diskFull = true;
//   engine::Database db(path);  // opens through the VFS
#include <sqlite3.h>

namespace test {

class FaultyVfs {
public:
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    bool diskFull = false;
    bool readOnly = false;
    // Counts of refused writes and -shm growths, so a test can tell the fault was met.
    int refusedWrites = 0;
    int refusedShm = 0;

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
};

}  // namespace test
