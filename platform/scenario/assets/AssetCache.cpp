/*
 * Keeps downloaded files on disk with a database row for each, and serves a file only if its
 * length and SHA-256 still match that row. The constructor creates the folder and table, and Sweep
 * then makes files, rows and the in-memory records_ agree. Later lookups use records_ alone, while
 * Add and Erase change both it and the table. Store and ReadChecked are static and work only on
 * what they are given, so a worker can write a file and leave its Record for the main thread to
 * add.
 */
#include "platform/scenario/assets/AssetCache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"

namespace scenario {

namespace {

constexpr std::string_view kModule = "scenario.asset_cache";

// Two digits a byte, high half first: 0xAB gives 10 and 11, so "ab".
std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

// write may take fewer bytes than asked or be interrupted by a signal, so it is repeated until
// nothing is left. On false, errno tells why.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename is durable only once the folder's entry is on disk too.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the file is already in place, so a folder that cannot be opened or synced is
    // not reported as a failed store.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AssetCache::AssetCache(engine::Database& db, std::filesystem::path folder)
    : db_(db), folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec)
        engine::Log::Error("asset cache: cannot create " + folder_.string() + ": " + ec.message());
    // The table must exist before Sweep reads it.
    db_.Migrate(kModule, {
                             "CREATE TABLE asset_cache (name TEXT PRIMARY KEY, url TEXT NOT NULL, "
                             "length INTEGER NOT NULL, sha256 TEXT NOT NULL)",
                         });
    Sweep();
}

// Reads the rows, drops files that are unknown or damaged, then drops rows whose file is gone.
// Each recorded file is read and hashed in full, so opening takes longer as the cache grows.
void AssetCache::Sweep() {
    std::vector<Record> stale;
    {
        // The block ends the SELECT statement before the deletes below begin.
        engine::Statement st = db_.Prepare("SELECT name, url, length, sha256 FROM asset_cache");
        while (st.Step() == engine::StepResult::Row) {
            Record r{st.ColumnText(0), st.ColumnText(1), static_cast<uint64_t>(st.ColumnInt64(2)),
                     st.ColumnText(3)};
            records_.emplace(r.name, std::move(r));
        }
    }
    std::error_code ec;
    std::vector<std::filesystem::path> discard;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        // Skips the folder of side files, which the iterator does not descend into. Temporary
        // files left by a crash are regular files without a record, so they are discarded.
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        auto it = records_.find(name);
        if (it == records_.end() || !ReadChecked(entry.path(), it->second)) {
            // Only noted here and removed after the loop, so the folder does not change while it
            // is being listed.
            discard.push_back(entry.path());
            if (it != records_.end()) {
                stale.push_back(it->second);
                records_.erase(it);
            }
        }
    }
    for (const auto& path : discard) std::filesystem::remove(path, ec);
    for (auto it = records_.begin(); it != records_.end();) {
        // Catches rows whose file was missing from the listing; damaged ones have already left
        // records_ above.
        if (!std::filesystem::is_regular_file(FileFor(it->first), ec)) {
            stale.push_back(it->second);
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
    if (stale.empty()) return;
    // One transaction for all stale rows, not one commit for each.
    engine::Transaction tx(db_);
    engine::Statement st = db_.Prepare("DELETE FROM asset_cache WHERE name = ?");
    for (const auto& r : stale) {
        st.BindText(1, r.name);
        st.Run();
    }
    tx.Commit();
}

std::optional<AssetCache::Record> AssetCache::Find(const std::string& name) const {
    auto it = records_.find(name);
    if (it == records_.end()) return std::nullopt;
    // A copy, so a worker can go on using it after records_ has changed.
    return it->second;
}

std::vector<AssetCache::Record> AssetCache::Records() const {
    std::vector<Record> all;
    all.reserve(records_.size());
    for (const auto& [name, record] : records_) all.push_back(record);
    return all;
}

bool AssetCache::Add(const Record& record) {
    engine::Transaction tx(db_);
    engine::Statement st = db_.Prepare(
        "INSERT OR REPLACE INTO asset_cache (name, url, length, sha256) VALUES (?, ?, ?, ?)");
    st.BindText(1, record.name);
    st.BindText(2, record.url);
    st.BindInt64(3, static_cast<int64_t>(record.length));
    st.BindText(4, record.sha256);
    // records_ is updated only after the commit, so it never lists a record the database refused.
    // Adding a known name replaces its row.
    if (!st.Run() || !tx.Commit()) return false;
    records_[record.name] = record;
    return true;
}

void AssetCache::Erase(const std::string& name, bool keepPartial) {
    // Forgotten in memory first, so Find stops offering the file even if the database refuses. A
    // row left behind that way has no file and goes at the next Sweep.
    records_.erase(name);
    {
        engine::Transaction tx(db_);
        engine::Statement st = db_.Prepare("DELETE FROM asset_cache WHERE name = ?");
        st.BindText(1, name);
        if (st.Run()) tx.Commit();
    }
    std::error_code ec;
    std::filesystem::remove(FileFor(name), ec);
    if (!keepPartial) std::filesystem::remove(SideFileFor(name), ec);
}

std::string AssetCache::NameFor(std::string_view url) {
    // Hashes the exact bytes of the URL: one differing character gives another name. SHA-256 has
    // 32 bytes, so a name is 64 characters long.
    return Sha256Hex(reinterpret_cast<const uint8_t*>(url.data()), url.size());
}

std::string AssetCache::Sha256Hex(const uint8_t* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty string means the digest could not be computed.
    if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return Hex(digest, length);
}

std::optional<AssetCache::Record> AssetCache::Store(const std::filesystem::path& folder,
                                                    const std::string& name, const std::string& url,
                                                    const std::vector<uint8_t>& bytes,
                                                    std::string& error) {
    const auto finalPath = folder / name;
    // Unique per write: two entries may name one URL in different spellings and store it
    // at the same time. The rename is atomic, so either whole file wins.
    static std::atomic<uint64_t> writes{0};
    // Made from the final path and so in the same folder, which keeps the rename within one file
    // system. With process id 4242 the first write ends in ".part-4242-1".
    auto tempPath = finalPath;
    tempPath +=
        std::string(kTempSuffix) + std::to_string(::getpid()) + "-" + std::to_string(++writes);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = url + ": cannot write the cache file " + tempPath.string() + ": " +
                std::strerror(errno);
        return std::nullopt;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // a file with missing contents.
    const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Kept now because close and remove may change errno.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tempPath, ec);
        error = url + ": cannot write the cache file " + tempPath.string() + ": " +
                std::strerror(savedErrno);
        return std::nullopt;
    }
    // Replaces an existing file of that name in one step; a reader sees the old file or the new
    // one, never a mixture.
    std::filesystem::rename(tempPath, finalPath, ec);
    if (ec) {
        std::filesystem::remove(tempPath, ec);
        error = url + ": cannot rename the cache file into place: " + ec.message();
        return std::nullopt;
    }
    SyncFolder(folder);
    // The hash is taken from the bytes in memory, so a later ReadChecked also notices if the disk
    // holds something else.
    return Record{name, url, bytes.size(), Sha256Hex(bytes.data(), bytes.size())};
}

std::optional<std::vector<uint8_t>> AssetCache::ReadChecked(const std::filesystem::path& file,
                                                            const Record& record) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The length is compared first because it is cheap and rules out cut-off files without reading
    // them. It also bounds the buffer to the recorded size.
    if (ec || size != record.length) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    // An empty file has nothing to read and goes straight to the hash check.
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    if (Sha256Hex(bytes.data(), bytes.size()) != record.sha256) return std::nullopt;
    return bytes;
}

}  // namespace scenario
