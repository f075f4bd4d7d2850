/*
 * Appends each value to one growing buffer, byte by byte and lowest byte first, so the result does
 * not depend on the machine's byte order.
 */
#include "platform/scenario/saves/SaveByteWriter.h"

namespace scenario {

void SaveByteWriter::WriteUInt16(uint16_t v) {
    // 0x1234 is written as 34 12.
    for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SaveByteWriter::WriteUInt32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SaveByteWriter::WriteUInt64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SaveByteWriter::WriteText(std::string_view text) {
    WriteUInt32(static_cast<uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void SaveByteWriter::WriteBlob(std::span<const uint8_t> blob) {
    WriteUInt32(static_cast<uint32_t>(blob.size()));
    WriteRaw(blob);
}

void SaveByteWriter::WriteRaw(std::span<const uint8_t> raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
}

void SaveByteWriter::PatchUInt32(size_t offset, uint32_t v) {
    // at() throws if the offset is past the end; patching never grows the buffer.
    for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

void SaveByteWriter::WriteBlobMap(const std::map<std::string, std::vector<uint8_t>>& entries) {
    WriteUInt32(static_cast<uint32_t>(entries.size()));
    // The map iterates in key order, so equal maps give equal bytes whatever order they were
    // filled in.
    for (const auto& [key, bytes] : entries) {
        WriteText(key);
        WriteBlob(bytes);
    }
}

}  // namespace scenario
