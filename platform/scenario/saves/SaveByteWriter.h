#pragma once
// Builds a save buffer: little-endian fixed-size integers, and texts and blobs with a 32-bit
// length in front. Save records and the records of save-data participants are written this way.
//
//   scenario::SaveByteWriter w;
//   w.WriteInt32(0);      // the participant's record version
//   w.WriteBool(isAdOpen);
//   std::vector<uint8_t> bytes = w.Take();
//
// Not supported: texts or blobs of 4 GiB or more, floating point (store a parameter blob).
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

class SaveByteWriter {
public:
    void WriteUInt8(uint8_t v) { bytes_.push_back(v); }
    void WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }
    void WriteUInt16(uint16_t v);
    void WriteUInt32(uint32_t v);
    void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
    void WriteUInt64(uint64_t v);
    void WriteInt64(int64_t v) { WriteUInt64(static_cast<uint64_t>(v)); }
    // Length, then the bytes.
    void WriteText(std::string_view text);
    void WriteBlob(std::span<const uint8_t> blob);
    // A count, then each key as text and its bytes as a blob (participant records).
    void WriteBlobMap(const std::map<std::string, std::vector<uint8_t>>& entries);
    // The bytes as they are, without a length.
    void WriteRaw(std::span<const uint8_t> raw);

    size_t Size() const { return bytes_.size(); }
    // Overwrites four bytes already written (a length known only at the end).
    void PatchUInt32(size_t offset, uint32_t v);
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace scenario
