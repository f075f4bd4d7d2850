/*
 * Keeps the read marks as a bitmap per sheet and turns them into bytes and back. MarkRead() and
 * IsRead() share the same word and bit arithmetic, and Decode() accepts just the layout Encode()
 * writes.
 */
#include "platform/scenario/saves/ReadTextLog.h"

#include <bit>

#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"

namespace scenario {

bool ReadTextLog::IsRead(const PageKey& page) const {
    auto found = sheets_.find(page.sheet);
    if (found == sheets_.end() || found->second.hash != page.sheetHash) return false;
    const std::vector<uint64_t>& words = found->second.words;
    const size_t word = page.row / 64;
    // Row 130 is bit 2 of word 2. A row past the stored words was never marked, so it is unread.
    return word < words.size() && (words[word] >> (page.row % 64) & 1u) != 0;
}

bool ReadTextLog::MarkRead(const PageKey& page) {
    // Also bounds the resize below: at most 262144 words, 2 MiB, for a sheet.
    if (page.row >= kMaxRows) return false;
    auto found = sheets_.find(page.sheet);
    if (found == sheets_.end()) found = sheets_.emplace(page.sheet, SheetBits{}).first;
    SheetBits& bits = found->second;
    // Covers a sheet just added with hash 0 as well as one whose hash changed.
    if (bits.hash != page.sheetHash) bits = SheetBits{page.sheetHash, {}};
    const size_t word = page.row / 64;
    if (word >= bits.words.size()) bits.words.resize(word + 1, 0);
    const uint64_t mask = uint64_t{1} << (page.row % 64);
    if (bits.words[word] & mask) return false;
    bits.words[word] |= mask;
    ++changes_;
    return true;
}

size_t ReadTextLog::ReadCount() const {
    size_t count = 0;
    for (const auto& [name, bits] : sheets_)
        for (uint64_t w : bits.words) count += static_cast<size_t>(std::popcount(w));
    return count;
}

std::vector<uint8_t> ReadTextLog::Encode() const {
    SaveByteWriter w;
    w.WriteUInt32(kVersion);
    w.WriteUInt32(static_cast<uint32_t>(sheets_.size()));
    // The map is ordered by name, so equal logs encode to equal bytes. The change counter is not
    // stored.
    for (const auto& [name, bits] : sheets_) {
        w.WriteText(name);
        w.WriteUInt64(bits.hash);
        w.WriteUInt32(static_cast<uint32_t>(bits.words.size()));
        for (uint64_t word : bits.words) w.WriteUInt64(word);
    }
    return w.Bytes();
}

std::optional<ReadTextLog> ReadTextLog::Decode(std::span<const uint8_t> bytes) {
    SaveByteReader r(bytes);
    if (r.ReadUInt32() != kVersion || !r.Ok()) return std::nullopt;
    ReadTextLog log;
    // Counts are checked against what remains, so a damaged count fails at once.
    const uint32_t sheets = r.ReadUInt32();
    // A sheet takes at least 16 bytes: 4 for the name's length, 8 for the hash, 4 for the word
    // count.
    if (sheets > r.Remaining() / 16) return std::nullopt;
    for (uint32_t i = 0; i < sheets && r.Ok(); ++i) {
        std::string name = r.ReadText();
        SheetBits bits;
        bits.hash = r.ReadUInt64();
        const uint32_t words = r.ReadUInt32();
        // The second limit matches kMaxRows in MarkRead(); both are checked before memory is
        // reserved.
        if (words > r.Remaining() / 8 || words > kMaxRows / 64) return std::nullopt;
        bits.words.reserve(words);
        for (uint32_t k = 0; k < words; ++k) bits.words.push_back(r.ReadUInt64());
        // A sheet name that appears twice is refused.
        if (!log.sheets_.emplace(std::move(name), std::move(bits)).second) return std::nullopt;
    }
    if (!r.Ok() || !r.AtEnd()) return std::nullopt;
    return log;
}

}  // namespace scenario
