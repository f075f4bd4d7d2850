/*
 * Keeps a game-wide record of seen names, a flag and opaque byte blobs, and turns it into sealed
 * bytes and back. Encode writes the fields in a fixed order and seals them with a kind and a
 * version; Decode opens the seal and reads the fields in that same order, so the two must change
 * together. Decode hands out a record only after the whole body has been read, else a failure.
 */
#include "platform/scenario/saves/SystemSaveData.h"

#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveEnvelope.h"

namespace scenario {

namespace {
constexpr std::string_view kSystemKind = "NSYS";
}

bool SystemSaveData::MarkSeen(std::string_view eventPicture) {
    return seenEventPictures.emplace(eventPicture).second;
}

bool SystemSaveData::IsSeen(std::string_view eventPicture) const {
    return seenEventPictures.find(eventPicture) != seenEventPictures.end();
}

std::vector<uint8_t> SystemSaveData::Encode() const {
    SaveByteWriter w;
    w.WriteUInt32(static_cast<uint32_t>(seenEventPictures.size()));
    for (const std::string& name : seenEventPictures) w.WriteText(name);
    w.WriteBool(autoSaveOnQuit);
    w.WriteBlob(params);
    w.WriteBlobMap(participants);
    return SaveEnvelope::Seal(kSystemKind, kLatestVersion, w.Bytes());
}

SaveResult<SystemSaveData> SystemSaveData::Decode(std::span<const uint8_t> bytes) {
    using Result = SaveResult<SystemSaveData>;
    auto opened = SaveEnvelope::Open(bytes, kSystemKind, kLatestVersion, "system save data");
    if (!opened.Ok()) return Result::From(opened);

    SaveByteReader r(opened.value->body);
    SystemSaveData out;
    out.version = opened.value->version;
    auto damaged = [&](std::string_view why) {
        return Result::Failure(SaveStatus::Damaged,
                               "system save data: damaged (" + std::string(why) + ")", out.version);
    };
    // Counts are checked against what remains (4 bytes per name, 8 per participant) so that
    // a damaged count fails at once instead of looping.
    uint32_t seen = r.ReadUInt32();
    // With 20 bytes left a count of 5 passes and 6 fails, and the loop below then does not run.
    if (seen > r.Remaining() / 4) r.Fail();
    // A read that fails midway could yield a name already in the set, so a repeat is reported only
    // while the reader is still good.
    for (uint32_t i = 0; i < seen && r.Ok(); ++i)
        if (!out.seenEventPictures.insert(r.ReadText()).second && r.Ok())
            return damaged("an event picture appears twice");
    out.autoSaveOnQuit = r.ReadBool();
    out.params = r.ReadBlob();
    if (!r.ReadBlobMap(out.participants)) return damaged("a participant key appears twice");
    // Bytes left over count as damage too, not just missing ones.
    if (!r.Ok() || !r.AtEnd()) return damaged("its fields do not fit its length");
    return Result::Success(std::move(out));
}

}  // namespace scenario
