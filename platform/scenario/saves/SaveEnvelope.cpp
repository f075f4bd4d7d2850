/*
 * Wraps a body in a checked frame and unwraps it again. Seal() writes header, body and checksum in
 * one pass; Open() goes through the same fields in order and stops at the first that does not fit,
 * so the error names the earliest problem. Both use Crc32() over everything before the checksum.
 */
#include "platform/scenario/saves/SaveEnvelope.h"

#include <array>
#include <string>

#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"

namespace scenario {

namespace {

constexpr size_t kHeaderSize = 12;  // kind, version, body length
// The 4 are the trailing checksum, so a frame with an empty body is 16 bytes.
constexpr size_t kFrameSize = kHeaderSize + 4;

// Slicing by eight: eight bytes per step through eight tables, about eight times faster
// than one table for the 4 KiB records saves are made of.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // The reflected CRC-32 polynomial, one bit per step. For i = 128 seven shifts leave 1, and
        // the eighth step gives 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr CrcTables kCrc = MakeCrcTables();

}  // namespace

uint32_t SaveEnvelope::Crc32(std::span<const uint8_t> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // Put together byte by byte, so neither alignment nor byte order matters. p[3] is cast
        // first because shifting it by 24 as an int could reach the sign bit.
        uint32_t lo = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        // The first byte has seven more after it in this step and so uses table 7; the last uses
        // table 0.
        c = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^
            kCrc[4][lo >> 24] ^ kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
    }
    // The up to seven bytes left over. For "123456789" the loop above takes eight, this one takes
    // the "9", and the result is 0xCBF43926.
    for (; n > 0; --n, ++p) c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> SaveEnvelope::Seal(std::string_view kind, uint32_t version,
                                        std::span<const uint8_t> body) {
    SaveByteWriter w;
    // A shorter kind is padded with spaces and a longer one cut to four; Open() compares by the
    // same rule.
    for (size_t i = 0; i < 4; ++i) w.WriteUInt8(i < kind.size() ? kind[i] : ' ');
    w.WriteUInt32(version);
    w.WriteUInt32(static_cast<uint32_t>(body.size()));
    w.WriteRaw(body);
    w.WriteUInt32(Crc32(w.Bytes()));
    return w.Take();
}

SaveResult<SaveEnvelope::Opened> SaveEnvelope::Open(std::span<const uint8_t> bytes,
                                                    std::string_view kind, uint32_t latestVersion,
                                                    std::string_view what) {
    using Result = SaveResult<Opened>;
    const std::string name(what);
    // Keeps the subtraction in the length check below from wrapping, and ensures the header reads
    // fit.
    if (bytes.size() < kFrameSize)
        return Result::Failure(
            SaveStatus::Damaged,
            name + ": damaged (" + std::to_string(bytes.size()) + " bytes, too short to be one)");
    SaveByteReader r(bytes);
    auto magic = r.ReadRaw(4);
    for (size_t i = 0; i < 4; ++i)
        if (magic[i] != static_cast<uint8_t>(i < kind.size() ? kind[i] : ' '))
            return Result::Failure(SaveStatus::Damaged, name + ": damaged (not a " + name + ")");
    uint32_t version = r.ReadUInt32();
    if (version == 0 || version > latestVersion)
        return Result::Failure(SaveStatus::UnsupportedVersion,
                               name + ": version " + std::to_string(version) +
                                   " is not supported (this build reads up to version " +
                                   std::to_string(latestVersion) + ")",
                               version);
    uint32_t length = r.ReadUInt32();
    // Must match exactly: bytes added at the end are refused just like missing ones.
    if (length != bytes.size() - kFrameSize)
        return Result::Failure(SaveStatus::Damaged,
                               name + ": damaged (length " + std::to_string(length) +
                                   " does not match the " + std::to_string(bytes.size()) +
                                   " bytes stored)",
                               version);
    auto body = r.ReadRaw(length);
    uint32_t stored = r.ReadUInt32();
    if (stored != Crc32(bytes.first(kHeaderSize + length)))
        return Result::Failure(SaveStatus::Damaged, name + ": damaged (checksum mismatch)",
                               version);
    // The body is a view into `bytes`, so the caller must keep that buffer while using it.
    return Result::Success(Opened{version, body});
}

}  // namespace scenario
