#pragma once
// Reads a save buffer written by SaveByteWriter without ever reading past its end: each read
// that does not fit fails, and the reader stays failed, so a decoder may read a whole record
// and check Ok() once at the end.
//
//   scenario::SaveByteReader r(bytes);
//   int32_t version = r.ReadInt32();
//   bool isAdOpen = r.ReadBool();
//   if (!r.Ok() || !r.AtEnd()) ...  // damaged
//
// A length that claims more bytes than remain fails before anything is allocated. A bool byte
// other than 0 or 1 fails too: that is damage, not a value.
// Not supported: reading from a buffer that changes or dies while the reader lives.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace scenario {

class SaveByteReader {
public:
    explicit SaveByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t ReadUInt8();
    bool ReadBool();
    uint16_t ReadUInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint64_t ReadUInt64();
    int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
    std::string ReadText();
    std::vector<uint8_t> ReadBlob();
    // What WriteBlobMap wrote. False when a key appears twice (the reader stays usable so the
    // caller can say so); a damaged count or length fails the reader as usual.
    bool ReadBlobMap(std::map<std::string, std::vector<uint8_t>>& out);
    // The next `size` bytes in place; empty (and failed) when fewer remain.
    std::span<const uint8_t> ReadRaw(size_t size);

    bool Ok() const { return ok_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    // Marks the buffer as damaged from outside (a decoder's own check failed).
    void Fail() { ok_ = false; }

private:
    bool Take(size_t size);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace scenario
