/*
 * Wraps SQLite's default VFS in one registered as the new default, so that databases opened while
 * it lives reach the disk through these callbacks. Open builds a wrapper file whose method table
 * is kMethods; later calls on that file arrive there, and either return an error picked by the
 * active FaultyVfs's flags or go on to the real file. The flags are read at each call, so a test
 * can set or clear a fault while a database is open.
 */
#include "engine/FaultyVfs.h"

#include <cassert>

namespace test {
namespace {

// The callbacks are plain functions, so they find the flags and counters through this pointer;
// null means no faults.
FaultyVfs* gActive = nullptr;
sqlite3_vfs* gReal = nullptr;

// base comes first because SQLite holds the wrapper as a sqlite3_file*, and Real casts that
// pointer back to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int Close(sqlite3_file* f) {
    int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    // The disk-full test comes first: with both flags set, a write returns SQLITE_FULL and is
    // counted. It refuses overwrites within the file too, not only growth.
    if (gActive && gActive->diskFull) {
        ++gActive->refusedWrites;
        return SQLITE_FULL;
    }
    if (gActive && gActive->readOnly) return SQLITE_READONLY;
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_int64 now = 0;
    Real(f)->pMethods->xFileSize(Real(f), &now);
    // Shrinking still works on a full disk: from 8192 bytes, a cut to 4096 passes and a stretch to
    // 12288 returns SQLITE_FULL.
    if (gActive && gActive->diskFull && size > now) return SQLITE_FULL;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // A -shm that cannot grow: what a nearly full disk does to a WAL database.
    if (gActive && gActive->diskFull && extend) {
        ++gActive->refusedShm;
        return SQLITE_IOERR_SHMSIZE;
    }
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

// Entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the shared-memory and fetch entries are there; they forward directly, so the real VFS must
// supply them too.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    // The real file lives right behind the wrapper, in the room that szOsFile asks SQLite to
    // allocate.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    if (gActive && gActive->readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // As the unix VFS does when the file refuses O_RDWR: read-only, never created.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int out = 0;
    int rc = gReal->xOpen(gReal, name, file->real, flags, &out);
    if (outFlags) *outFlags = out;
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the wrapper's
    // table follows the real file's and not rc.
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (gActive && gActive->readOnly) return SQLITE_IOERR_DELETE;
    return gReal->xDelete(gReal, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    int rc = gReal->xAccess(gReal, name, flags, out);
    // Only the write-permission question is overridden; whether a file exists is still answered by
    // the real VFS.
    if (gActive && gActive->readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gReal->xFullPathname(gReal, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return gReal->xDlOpen(gReal, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    gReal->xDlError(gReal, n, out);
}
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return gReal->xDlSym(gReal, h, sym);
}
void DlClose(sqlite3_vfs*, void* h) {
    gReal->xDlClose(gReal, h);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return gReal->xRandomness(gReal, n, out);
}
int Sleep(sqlite3_vfs*, int us) {
    return gReal->xSleep(gReal, us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return gReal->xCurrentTime(gReal, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gReal->xCurrentTimeInt64(gReal, out);
}

}  // namespace

FaultyVfs::FaultyVfs() {
    assert(!gActive && "one FaultyVfs at a time");
    // Must come before the registration below, or the lookup would find this VFS and it would
    // forward to itself.
    real_ = sqlite3_vfs_find(nullptr);
    gReal = real_;
    gActive = this;
    vfs_ = sqlite3_vfs{
        .iVersion = 2,
        .szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile,
        .mxPathname = real_->mxPathname,
        .pNext = nullptr,
        .zName = "faulty",
        .pAppData = nullptr,
        .xOpen = Open,
        .xDelete = Delete,
        .xAccess = Access,
        .xFullPathname = FullPathname,
        .xDlOpen = DlOpen,
        .xDlError = DlError,
        .xDlSym = DlSym,
        .xDlClose = DlClose,
        .xRandomness = Randomness,
        .xSleep = Sleep,
        .xCurrentTime = CurrentTime,
        .xGetLastError = GetLastError,
        .xCurrentTimeInt64 = CurrentTimeInt64,
        .xSetSystemCall = nullptr,
        .xGetSystemCall = nullptr,
        .xNextSystemCall = nullptr,
    };
    sqlite3_vfs_register(&vfs_, 1);
}

// Puts the old default back first, then drops the pointers. Databases opened through this VFS must
// be closed by now, since vfs_ dies with the object.
FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    gActive = nullptr;
    gReal = nullptr;
}

}  // namespace test
