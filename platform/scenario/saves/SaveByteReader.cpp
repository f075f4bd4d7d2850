/*
 * Reads little-endian values in sequence from a borrowed buffer. Take() checks every read before
 * the position moves, and a failed read yields zero or empty.
 */
#include "platform/scenario/saves/SaveByteReader.h"

namespace scenario {

bool SaveByteReader::Take(size_t size) {
    // Compared with what remains, not as pos_ + size, which a huge size could overflow.
    if (!ok_ || size > Remaining()) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t SaveByteReader::ReadUInt8() {
    if (!Take(1)) return 0;
    return bytes_[pos_++];
}

bool SaveByteReader::ReadBool() {
    uint8_t v = ReadUInt8();
    // A failed read gave 0 and so returns false; only Ok() tells it from a stored false.
    if (v > 1) ok_ = false;
    return v == 1;
}

uint16_t SaveByteReader::ReadUInt16() {
    if (!Take(2)) return 0;
    // The low byte comes first: 34 12 reads as 0x1234.
    const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t SaveByteReader::ReadUInt32() {
    if (!Take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_++]) << (8 * i);
    return v;
}

uint64_t SaveByteReader::ReadUInt64() {
    if (!Take(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(bytes_[pos_++]) << (8 * i);
    return v;
}

std::span<const uint8_t> SaveByteReader::ReadRaw(size_t size) {
    if (!Take(size)) return {};
    auto out = bytes_.subspan(pos_, size);
    pos_ += size;
    return out;
}

std::string SaveByteReader::ReadText() {
    uint32_t size = ReadUInt32();
    // When the length itself could not be read it is 0, and ReadRaw() fails again on the sticky
    // flag.
    auto raw = ReadRaw(size);
    return std::string(raw.begin(), raw.end());
}

std::vector<uint8_t> SaveByteReader::ReadBlob() {
    uint32_t size = ReadUInt32();
    auto raw = ReadRaw(size);
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

bool SaveByteReader::ReadBlobMap(std::map<std::string, std::vector<uint8_t>>& out) {
    uint32_t count = ReadUInt32();
    // Each entry takes at least its two lengths; a larger count is damage, not a long loop.
    if (count > Remaining() / 8) Fail();
    for (uint32_t i = 0; i < count && Ok(); ++i) {
        std::string key = ReadText();
        std::vector<uint8_t> value = ReadBlob();
        // An entry cut short is not stored, but those before it stay in `out`. Damage still
        // returns true, so callers must check Ok() too; a key already in `out` counts as a
        // duplicate.
        if (Ok() && !out.emplace(std::move(key), std::move(value)).second) return false;
    }
    return true;
}

}  // namespace scenario
