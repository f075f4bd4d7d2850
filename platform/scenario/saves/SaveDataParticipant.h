#pragma once
// A component whose state goes into each save, beside the parameters and the place: the
// send-message targets of the game keep what a parameter cannot hold this way.
//
//   class Garden : public engine::Component, public scenario::SaveDataParticipant {
//       std::string SaveDataKey() const override { return "Garden"; }
//       std::vector<uint8_t> WriteSaveData() const override { return {level_}; }
//       bool ReadSaveData(std::span<const uint8_t> b) override {
//           if (b.size() != 1) return false;
//           level_ = b[0];
//           return true;
//       }
//   };
//
// ScenarioSaves finds the participants among the World's active components when it saves
// and loads. The key must be unique in the World and stable across builds; a loaded save
// that holds no record for a key leaves that participant as it is. Not supported: system
// (cross-save) records, participants that are not components.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scenario {

class SaveDataParticipant {
public:
    virtual ~SaveDataParticipant() = default;

    virtual std::string SaveDataKey() const = 0;
    virtual std::vector<uint8_t> WriteSaveData() const = 0;
    // False when the bytes are not understood (one error line is logged by the caller).
    virtual bool ReadSaveData(std::span<const uint8_t> bytes) = 0;
};

}  // namespace scenario
