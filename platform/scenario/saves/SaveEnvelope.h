#pragma once
// The frame around every stored save buffer: a four-letter kind, the format version, the body
// length, the body, and a CRC-32 of all of it, so that damage anywhere is seen before a
// decoder trusts a single field.
//
//   auto bytes = scenario::SaveEnvelope::Seal("NSAV", 1, body);
//   auto opened = scenario::SaveEnvelope::Open(bytes, "NSAV", 1, "save record");
//   if (opened.Ok()) DecodeBody(opened.value->body);  // the body points into `bytes`
//
// A version of 0 or above `latestVersion` is refused as unsupported before the rest is
// checked: a newer build may frame its records differently.
// Not supported: bodies of 4 GiB or more.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/scenario/saves/SaveResult.h"

namespace scenario {

class SaveEnvelope {
public:
    struct Opened {
        uint32_t version = 0;
        std::span<const uint8_t> body;
    };

    // `kind` is four ASCII letters.
    static std::vector<uint8_t> Seal(std::string_view kind, uint32_t version,
                                     std::span<const uint8_t> body);
    // `what` names the record in error texts ("save record").
    static SaveResult<Opened> Open(std::span<const uint8_t> bytes, std::string_view kind,
                                   uint32_t latestVersion, std::string_view what);

    static uint32_t Crc32(std::span<const uint8_t> bytes);
};

}  // namespace scenario
