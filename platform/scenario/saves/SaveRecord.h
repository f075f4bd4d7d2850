#pragma once
// What one save holds: the place in the story, the per-save parameters, the records of the
// save-data participants, the stage as it was shown, a title and the time it was saved. Slots and
// the auto-save store it as the bytes of Encode().
//
//   scenario::SaveRecord save;
//   save.sheet = "story"; save.label = "Day3"; save.rowOffset = 12;
//   save.sheetHash = scenario::SaveRecord::SheetHash(storySheet);
//   save.params = params.Write(scenario::ParamFile::Default);
//   save.participants["SampleSendMessageByName"] = {0, 0, 0, 0, 1};
//   auto bytes = save.Encode();
//   auto back = scenario::SaveRecord::Decode(bytes);  // value, or status and error text
//
// The place is a label and the row's offset from it, with a hash of the sheet: after the
// sheets were edited the offset may point elsewhere, so ResumeOffset then answers 0 (resume at
// the label) and logs it. Decode refuses damaged bytes and versions it does not know; it never
// reads past the buffer and never throws for any input. A version-1 record (made before the
// stage was kept) decodes with an empty stage.
// Not supported: records of 4 GiB or more; upgrading a record from a newer build.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/scenario/saves/SaveResult.h"
#include "platform/scenario/saves/SaveStage.h"
#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

class SaveRecord {
public:
    // Raise when the layout changes, and keep decoding the older ones.
    static constexpr uint32_t kLatestVersion = 2;

    std::string sheet;
    std::string label;
    uint32_t rowOffset = 0;
    uint64_t sheetHash = 0;
    std::vector<uint8_t> params;  // ScenarioParams::Write(ParamFile::Default), opaque here
    std::map<std::string, std::vector<uint8_t>> participants;
    SaveStage stage;
    std::string title;
    engine::DateTime savedAt;
    // The version the record was decoded from; Encode always writes kLatestVersion.
    uint32_t version = kLatestVersion;

    std::vector<uint8_t> Encode() const;
    static SaveResult<SaveRecord> Decode(std::span<const uint8_t> bytes);

    // A hash of the sheet's header and cells, without line numbers (blank lines do not move
    // rows) and trailing empty cells (they read as missing ones). Stable across runs and builds.
    static uint64_t SheetHash(const Sheet& sheet);
    // The offset to resume at in `current` (the sheet of that name as loaded now): rowOffset
    // when the sheet is the one saved, else 0, with one log line naming sheet and label.
    uint32_t ResumeOffset(const Sheet& current) const;

    bool operator==(const SaveRecord&) const = default;
};

}  // namespace scenario
