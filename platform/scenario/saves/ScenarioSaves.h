#pragma once
// The game's saves around one scenario engine: numbered slots and the auto-save of the
// present state (place, per-save parameters, the records of the save-data participants, the
// stage on show: see StageCapture), and the system data kept across saves (system
// parameters, the gallery of event pictures seen, the auto-save-on-quit switch).
//
//   auto& saves = engineObject.AddComponent<scenario::ScenarioSaves>();
//   saves.Open(engine, db);                 // or Open(engine): PersistentData's database
//   saves.OnSaveError().Subscribe([](const scenario::SaveError& e) { ShowError(e.id); });
//   saves.SaveSlot(3, "放課後");
//   saves.LoadSlot(3);                      // or LoadAutoSave() to continue after a restart
//   saves.MarkEventSeen("ev_beach");
//   saves.Quit();                           // the host's quit: auto-save when switched on
//
// Open connects the engine's auto-save refresh (the time-stamp command) to the provider and
// puts the stored system parameters into the engine, again after every later Boot. A record
// that is damaged, from an unknown version, or whose place the sheets no longer have, is
// refused with the error id "UnsupportedSaveVersion" on OnSaveError, its one argument the
// record's version (VersionWords), and the game stays as it was. A record whose sheet was
// edited since resumes at its label and row offset while that row is still within the label's
// rows (SavedPlace), else it is refused with "SaveStoryChanged" and nothing changes. The pause
// hook (going to the background) writes the system data, and the auto-save when the switch is
// on. The config screen's settings are kept with the system data too (under the reserved
// participant key kConfigKey), and so are the engine's read-text marks (kReadTextKey; written
// with the system data and every kReadTextMarksPerWrite new marks, so a new game keeps them).
// Not supported: several engines, saving while the engine boots;
// the database must outlive this component or be let go with Close() first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Database.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/SaveManager.h"
#include "platform/scenario/saves/SaveRecord.h"
#include "platform/scenario/saves/SaveThumbnail.h"
#include "platform/scenario/saves/SystemSaveData.h"
#include "platform/scenario/sheets/ConfigSettings.h"

namespace scenario {

struct SaveError {
    std::string id;                 // a localized text's id
    std::string detail;             // for the log and bug reports, not for the player
    std::vector<std::string> args;  // the text's {0}, {1}... (already the player's words)
};

class ScenarioSaves : public engine::Component {
public:
    static constexpr std::string_view kUnsupportedSaveVersion = "UnsupportedSaveVersion";
    // A record's version as the player reads it in that text: the number, or 不明 for 0 (none
    // could be read).
    static std::string VersionWords(uint32_t version);
    static constexpr std::string_view kConfigKey = "ScenarioConfig";
    static constexpr std::string_view kReadTextKey = "ScenarioReadText";
    static constexpr uint64_t kReadTextMarksPerWrite = 10;
    // A save did not reach the file (full or read-only disk, I/O error); the next tries again.
    static constexpr std::string_view kSavingUnavailable = "SavingUnavailable";
    // The file is read-only or could not be had: nothing is saved this run.
    static constexpr std::string_view kSavingOff = "SavingOff";
    static constexpr std::string_view kSaveFolderInUse = "SaveFolderInUse";
    // The file was damaged: {0} what was recovered, {1} what was lost.
    static constexpr std::string_view kSaveDataRecovered = "SaveDataRecovered";
    // The save's sheet was edited so that its row is gone: nothing was loaded.
    static constexpr std::string_view kSaveStoryChanged = "SaveStoryChanged";

    ScenarioSaves();
    ~ScenarioSaves() override;

    // False (logged) when the save tables could not be made ready; saves then fail.
    bool Open(ScenarioEngine& engine, engine::Database& db);
    bool Open(ScenarioEngine& engine);
    bool IsOpen() const { return manager_ && manager_->Ready(); }
    // Lets go of the database; saves fail from now on.
    void Close();
    // Null before Open.
    SaveManager* Manager() { return manager_.get(); }
    // The database the saves are written to; null before Open and after Close.
    engine::Database* Db() const { return manager_ ? db_ : nullptr; }

    // The present state as a save (the auto-save provider), titled with the page's first
    // characters.
    SaveRecord Capture() const;
    // `title` is what the slot lists, by default the page's first characters (PageExcerpt);
    // the thumbnail is stored with the record, in its transaction.
    bool SaveSlot(int slot, std::string_view title = {}, const SaveThumbnail* thumbnail = nullptr);
    bool LoadSlot(int slot);
    bool HasAutoSave();
    // False, and the stored auto-save kept, while the engine is not playing. The auto-save
    // keeps a picture of the story when a thumbnail source is set (else none).
    bool RefreshAutoSave();
    using ThumbnailSource = std::function<std::optional<SaveThumbnail>()>;
    void SetAutoSaveThumbnailSource(ThumbnailSource source) {
        thumbnailSource_ = std::move(source);
    }
    bool LoadAutoSave();
    // Restores a record read by other means; the same checks as a load.
    bool Load(const SaveRecord& record);

    const SystemSaveData& System() const { return system_; }
    // Reads the system data from the database again (written there by another part of the
    // game, or reset) and puts its parameters into the engine; none stored puts the system
    // parameters back to their defaults. A refused record keeps what was there (and is
    // reported as at Open); false then, and without saves.
    bool ReloadSystemData();
    // Writes the system data when the picture is new.
    bool MarkEventSeen(std::string_view eventPicture);
    bool IsEventSeen(std::string_view eventPicture) const { return system_.IsSeen(eventPicture); }
    bool AutoSaveOnQuit() const { return system_.autoSaveOnQuit; }
    void SetAutoSaveOnQuit(bool on);
    // The stored settings, clamped; the defaults when none (or an unreadable record) is kept.
    ConfigSettings Config() const;
    // Writes the system data when the settings differ from the stored ones.
    bool SetConfig(const ConfigSettings& config);
    // The system parameters and the rest of the system data to the database.
    bool WriteSystemData();
    // The game ends: the auto-save (when switched on) and the system data are written.
    void Quit();

    rx::Observable<SaveError> OnSaveError() const { return error_.AsObservable(); }
    // What the player is to be told about the database found at Open (salvaged from a damaged
    // file, read-only, held by another copy of the game); each notice is given out once.
    // Later faults (a save that fails) come on OnSaveError, once until a save succeeds again.
    std::vector<SaveError> TakeNotices() { return std::exchange(notices_, {}); }
    // Saves of this run that did not reach the file.
    int FailedWrites() const { return failedWrites_; }

protected:
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    template <class T>
    bool Refuse(const SaveResult<T>& result, std::string_view where);
    void ReportError(std::string detail, uint32_t version);
    void ApplySystemParams();
    void LoadReadText(ScenarioEngine& engine);
    void WriteOnLeave();
    // Counts a save that did not reach the file and tells the player once per outage.
    bool Written(bool ok, std::string_view what);
    void NoticeDatabase(const engine::Database& db);

    engine::Handle<ScenarioEngine> engine_;
    std::unique_ptr<engine::Database> ownedDb_;  // before manager_: it must outlive it
    engine::Database* db_ = nullptr;
    std::unique_ptr<SaveManager> manager_;
    SystemSaveData system_;
    rx::Subject<SaveError> error_;
    std::vector<SaveError> notices_;
    ThumbnailSource thumbnailSource_;
    const engine::Database* noticed_ = nullptr;
    int failedWrites_ = 0;
    uint64_t readTextWritten_ = 0;  // ReadTextLog::Changes() at the last write
    bool savingOffTold_ = false;
};

}  // namespace scenario
