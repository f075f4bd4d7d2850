#pragma once
// The game's saves in the engine database: the auto-save, numbered save slots and the system
// save data, each one record (see SaveRecord, SystemSaveData) in the `save_records` table.
//
//   scenario::SaveManager saves(db);
//   saves.SetAutoSaveProvider([&] { return engine.CaptureSave(); });
//   saves.RefreshAutoSave();                 // the present state becomes the auto-save
//   saves.WriteSlot(3, record, &thumbnail);  // the picture is optional
//   if (auto picture = saves.ReadThumbnail(3)) ...
//   for (const scenario::SaveSlotInfo& s : saves.ListSlots()) ...
//   auto r = saves.ReadSlot(3);              // r.status, r.error when it could not be read
//
// Every write is one transaction with bound values, committed before it returns; a crash
// loses at most that write, whole. Reads never throw and never write. A record that does
// not decode, or comes from a newer build, is refused with an error text and stays stored:
// a write to the same slot replaces it (the player chose to), while the auto-save and the
// system data, which the game writes on its own, first move the refused bytes to
// `save_records_refused` so a later build can still read them.
// Not supported: two SaveManagers (or processes) writing one database at once, use off the
// thread that made it; `db` must outlive the manager.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Database.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Object.h"
#include "platform/scenario/saves/SaveRecord.h"
#include "platform/scenario/saves/SaveResult.h"
#include "platform/scenario/saves/SaveThumbnail.h"
#include "platform/scenario/saves/SystemSaveData.h"

namespace scenario {

struct SaveSlotInfo {
    int slot = 0;
    std::string title;
    engine::DateTime savedAt;
    SaveStatus status = SaveStatus::Ok;  // whether ReadSlot would give the record
    std::string error;
    uint32_t version = 0;
};

// An engine::Object so that screens hold it through a Handle.
class SaveManager : public engine::Object {
public:
    using AutoSaveProvider = std::function<SaveRecord()>;

    // Creates or upgrades the tables (module "saves"). When that fails (a database from a
    // newer build, a read-only file) the manager is not Ready: reads answer Unavailable and
    // writes return false.
    explicit SaveManager(engine::Database& db);
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    bool Ready() const { return ready_; }

    // The engine installs how to capture its present state.
    void SetAutoSaveProvider(AutoSaveProvider provider) { provider_ = std::move(provider); }
    // Captures through the provider and writes the auto-save; false (logged) without one.
    bool RefreshAutoSave();
    // The picture as for a slot: replaced, or removed when null.
    bool WriteAutoSave(const SaveRecord& record, const SaveThumbnail* thumbnail = nullptr);
    SaveResult<SaveRecord> ReadAutoSave();
    // True when an auto-save is stored, readable or not (ReadAutoSave says which).
    bool HasAutoSave();
    bool DeleteAutoSave();
    // The auto-save as the load screen lists it (slot 0); none when nothing is stored.
    std::optional<SaveSlotInfo> AutoSaveInfo();

    // The slot's picture is replaced with `thumbnail` in the same transaction (removed when
    // null), so a slot never shows the picture of what it held before.
    bool WriteSlot(int slot, const SaveRecord& record, const SaveThumbnail* thumbnail = nullptr);
    // None when the slot has no picture (or a damaged one, logged).
    std::optional<SaveThumbnail> ReadThumbnail(int slot);
    std::optional<SaveThumbnail> ReadAutoSaveThumbnail();
    SaveResult<SaveRecord> ReadSlot(int slot);
    // Every stored slot in slot order, with title and time (from the record when it
    // decodes, else as stored beside it).
    std::vector<SaveSlotInfo> ListSlots();
    // True when it ran; deleting an empty slot is not an error.
    bool DeleteSlot(int slot);

    bool WriteSystemData(const SystemSaveData& data);
    // Empty when nothing was ever written: the caller starts from SystemSaveData{}.
    SaveResult<SystemSaveData> ReadSystemData();

    // How many refused records were moved aside by writes so far (kept for a later build).
    int RefusedRecordCount();

private:
    enum class Kind { Slot, Auto, System };
    static const char* KindName(Kind kind);

    bool Write(Kind kind, int slot, uint32_t version, const std::string& title,
               engine::DateTime savedAt, const std::vector<uint8_t>& bytes, bool keepRefused,
               const SaveThumbnail* thumbnail = nullptr);
    bool WriteThumbnail(const char* kindName, int slot, const SaveThumbnail* thumbnail);
    std::optional<SaveThumbnail> ReadThumbnail(Kind kind, int slot);
    // Status, title and time from the record's bytes (they win over what is stored beside).
    static void Describe(SaveSlotInfo& info, std::span<const uint8_t> bytes,
                         const std::string& where);
    // Looks the stored bytes up; Empty when there are none.
    SaveResult<std::vector<uint8_t>> Load(Kind kind, int slot);
    bool Delete(Kind kind, int slot);
    template <class T>
    SaveResult<T> Read(Kind kind, int slot, const std::string& where);

    engine::Database& db_;
    bool ready_ = false;
    AutoSaveProvider provider_;
    engine::Statement select_;
    engine::Statement upsert_;
    engine::Statement delete_;
    engine::Statement keepRefused_;
    engine::Statement upsertThumbnail_;
    engine::Statement deleteThumbnail_;
};

}  // namespace scenario
