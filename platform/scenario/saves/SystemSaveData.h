#pragma once
// What the game keeps across every save: the event pictures seen (the gallery), the
// auto-save-on-quit switch, the system-wide parameters and the system records of save-data
// participants. The save manager stores it as the bytes of Encode().
//
//   scenario::SystemSaveData system = saves.ReadSystemData().value.value_or({});
//   system.MarkSeen("ev_beach");
//   system.params = params.Write(scenario::ParamFile::System);
//   saves.WriteSystemData(system);
//
// Decode refuses damaged bytes and versions it does not know; it never reads past the buffer
// and never throws for any input.
// Not supported: records of 4 GiB or more; upgrading a record from a newer build.
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/saves/SaveResult.h"

namespace scenario {

class SystemSaveData {
public:
    static constexpr uint32_t kLatestVersion = 1;

    std::set<std::string, std::less<>> seenEventPictures;
    bool autoSaveOnQuit = true;
    std::vector<uint8_t> params;  // ScenarioParams::Write(ParamFile::System), opaque here
    std::map<std::string, std::vector<uint8_t>> participants;
    uint32_t version = kLatestVersion;

    // True when the picture was not marked before.
    bool MarkSeen(std::string_view eventPicture);
    bool IsSeen(std::string_view eventPicture) const;

    std::vector<uint8_t> Encode() const;
    static SaveResult<SystemSaveData> Decode(std::span<const uint8_t> bytes);

    bool operator==(const SystemSaveData&) const = default;
};

}  // namespace scenario
