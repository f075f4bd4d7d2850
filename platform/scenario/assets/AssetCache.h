#pragma once
// The disk cache of downloaded asset files: a folder of complete, checked files and a table
// of the database recording each one's URL, length and SHA-256.
//
//   scenario::AssetCache cache(db, engine::PersistentData::Path() / "AssetCache");  // sweeps
//   auto name = scenario::AssetCache::NameFor(url);
//   if (auto record = cache.Find(name)) { ... AssetCache::ReadChecked(cache.FileFor(name), *record)
//   }
//
// A file appears only complete: Store writes it beside its final name, syncs it, renames
// it and syncs the folder; the caller records it afterwards (Add, main thread). Opening
// discards every file without its record, every record without its file, and every file
// whose length or hash does not match, so nothing a crash cut short is ever served. File
// names are the hash of the URL, never path text.
//
// The bytes of a transfer that was cut off wait in a side file of the same name in the
// "partial" folder below (see AssetTransfer): never a cached file, never swept as one, and
// gone with the file's record when it is erased.
//
// Threads: the constructor, Find, Has, Add and Erase are for the main thread (they use the
// database); NameFor, FileFor, Store and ReadChecked are safe on workers. Not supported: two
// caches over one folder at once, eviction (the cache only grows; asset sets are bounded).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Database;
}

namespace scenario {

class AssetCache {
public:
    struct Record {
        std::string name;
        std::string url;
        uint64_t length = 0;
        std::string sha256;  // lower-case hex
    };

    AssetCache(engine::Database& db, std::filesystem::path folder);
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    std::optional<Record> Find(const std::string& name) const;
    bool Has(const std::string& name) const { return records_.count(name) != 0; }
    size_t Size() const { return records_.size(); }
    // Every record, in no particular order.
    std::vector<Record> Records() const;
    // One transaction; false (logged) when the database refused it.
    bool Add(const Record& record);
    // Forgets the record and removes the file and its side file.
    // keepPartial: the bytes of a cut transfer of the same name stay for its resume.
    void Erase(const std::string& name, bool keepPartial = false);

    static std::string NameFor(std::string_view url);
    static std::string Sha256Hex(const uint8_t* data, size_t size);
    std::filesystem::path FileFor(const std::string& name) const { return folder_ / name; }
    static std::filesystem::path SideFileIn(const std::filesystem::path& folder,
                                            const std::string& name) {
        return folder / kSideFolder / name;
    }
    std::filesystem::path SideFileFor(const std::string& name) const {
        return SideFileIn(folder_, name);
    }

    // Writes aside, syncs, renames into place and syncs the folder. The record to store
    // afterwards, or none with `error` set (nothing is left behind then).
    static std::optional<Record> Store(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& url, const std::vector<uint8_t>& bytes,
                                       std::string& error);
    // The file's bytes when its length and hash match the record.
    static std::optional<std::vector<uint8_t>> ReadChecked(const std::filesystem::path& file,
                                                           const Record& record);

    static constexpr std::string_view kTempSuffix = ".part-";
    static constexpr std::string_view kSideFolder = "partial";

private:
    void Sweep();

    engine::Database& db_;
    std::filesystem::path folder_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace scenario
