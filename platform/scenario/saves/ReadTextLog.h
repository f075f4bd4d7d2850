#pragma once
// Which pages the player has read, across every save and new game: per scenario sheet, one
// bit per sheet row, with the hash of the sheet the bits were taken from. Skip goes through
// the pages marked here and stops at the others.
//
//   scenario::ReadTextLog log;
//   log.MarkRead({"Prologue", hash, 12});       // the page of row 12 was shown whole
//   if (log.IsRead({"Prologue", hash, 12})) ... // skip may pass it
//   system.participants[key] = log.Encode();    // kept with the system save data
//
// A sheet whose hash changed (the sheet was edited) reads as unread throughout, and the first
// page marked on it starts its bits afresh: rows may have moved, and showing a page again is
// cheaper than skipping one the player never read. Decode refuses damaged bytes (it never
// reads past the buffer) and a version it does not know.
// Not supported: sheets of more than 2^24 rows (such marks are ignored).
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

struct PageKey {
    std::string sheet;
    uint64_t sheetHash = 0;
    uint32_t row = 0;  // index in the sheet's rows

    bool operator==(const PageKey&) const = default;
};

class ReadTextLog {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMaxRows = 1u << 24;

    bool IsRead(const PageKey& page) const;
    // True when the page was not marked before.
    bool MarkRead(const PageKey& page);
    // Pages marked on the sheets as they are now.
    size_t ReadCount() const;
    // Bumped by every new mark: whoever stores the log writes it when this moved.
    uint64_t Changes() const { return changes_; }

    std::vector<uint8_t> Encode() const;
    static std::optional<ReadTextLog> Decode(std::span<const uint8_t> bytes);

    bool operator==(const ReadTextLog& other) const { return sheets_ == other.sheets_; }

private:
    struct SheetBits {
        uint64_t hash = 0;
        std::vector<uint64_t> words;
        bool operator==(const SheetBits&) const = default;
    };
    std::map<std::string, SheetBits, std::less<>> sheets_;
    uint64_t changes_ = 0;
};

}  // namespace scenario
