/*
 * Saves and restores one engine's game through a SaveManager, and keeps the data shared by all
 * saves in system_. Open must come first, since it builds the manager that the other methods test
 * for. A save runs from Capture through the manager to Written, which turns the outcome into a
 * count and an error message. A load runs from the manager through Refuse to Load, which makes its
 * checks before it moves the engine. Settings, seen pictures and read marks change system_ in
 * memory, and WriteSystemData then stores it whole.
 */
#include "platform/scenario/saves/ScenarioSaves.h"

#include <bit>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/World.h"
#include "platform/scenario/saves/PageExcerpt.h"
#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveDataParticipant.h"
#include "platform/scenario/saves/SavedPlace.h"
#include "platform/scenario/saves/StageCapture.h"

namespace scenario {

ScenarioSaves::ScenarioSaves() = default;
ScenarioSaves::~ScenarioSaves() = default;

bool ScenarioSaves::Open(ScenarioEngine& engine, engine::Database& db) {
    // The engine is held by handle and not by pointer, so the methods below ask Get() again and
    // cope with null once it is gone.
    engine_ = engine::Handle<ScenarioEngine>(engine);
    db_ = &db;
    manager_ = std::make_unique<SaveManager>(db);
    // The manager and the engine both keep callbacks that capture this. Close and OnDestroy
    // therefore take the engine's one back.
    manager_->SetAutoSaveProvider([this] { return Capture(); });
    engine.SetAutoSaveRefresh([this] { RefreshAutoSave(); });
    // While the engine is still loading, the ApplySystemParams call inside ReloadSystemData
    // returns without effect. This subscription puts the parameters in once the boot is done.
    engine.OnBoot().Subscribe([this](rx::Unit) { ApplySystemParams(); }).AddTo(*this);

    // A refused read leaves system_ untouched, so it is emptied first; otherwise data from an
    // earlier Open could stay and be written into this database.
    system_ = SystemSaveData{};
    ReloadSystemData();
    // Read marks reach the file every few pages, not only when the game is left: a crash
    // costs the player at most those pages' marks.
    engine.Page()
        .OnEndPage()
        .Subscribe([this](const ScenarioPage*) {
            ScenarioEngine* e = engine_.Get();
            // Compares against the count at the last write: after a write at 25 changes, the first
            // page that ends with 35 or more writes again. The difference matters, not a multiple
            // of ten, because one page may add several marks.
            if (e && e->ReadText().Changes() >= readTextWritten_ + kReadTextMarksPerWrite)
                WriteSystemData();
        })
        .AddTo(*this);
    // Has to follow the manager's creation: for a salvaged database it asks the manager which
    // saves can still be read.
    NoticeDatabase(db);
    if (!manager_->Ready()) engine::Log::Error("saves: the save tables are not available");
    return manager_->Ready();
}

namespace {

// The player's words for what a salvage kept and lost, by the tables the game knows.
std::string TableWords(const std::string& table) {
    if (table == "save_records") return "セーブデータ";
    if (table == "preferences") return "設定";
    return "その他のデータ";
}

}  // namespace

// Queues what the player should hear about the database's state. The notices wait in notices_
// until TakeNotices, so a screen that is built after Open still gets them.
void ScenarioSaves::NoticeDatabase(const engine::Database& db) {
    using Storage = engine::Database::Storage;
    // Opened again on the same database (a second boot): the player was told already.
    if (std::exchange(noticed_, &db) == &db) return;
    // Tested before SavingOff, so that the player gets the more exact reason when another process
    // holds the folder.
    if (db.GetStorage() == Storage::HeldElsewhere) {
        notices_.push_back(
            {std::string(kSaveFolderInUse), "the save folder is held by another process", {}});
        // Marks the outage as told, so the first failed write does not raise a second message
        // through Written.
        savingOffTold_ = true;
    } else if (db.SavingOff()) {
        notices_.push_back(
            {std::string(kSavingOff), "the database is read-only or unavailable", {}});
        savingOffTold_ = true;
    }
    if (!db.Salvage()) return;
    // From here two lists are built: kept comes mostly from what the manager can really read back,
    // lost from the salvage report's tables.
    const engine::Database::SalvageReport& report = *db.Salvage();
    std::vector<std::string> kept, lost;
    if (manager_->HasAutoSave()) kept.push_back("オートセーブ");
    std::string slots;
    // Slots 1 and 3 give "1・3", listed below as one entry, "セーブ 1・3".
    for (const SaveSlotInfo& slot : manager_->ListSlots())
        slots += (slots.empty() ? "" : "・") + std::to_string(slot.slot);
    if (!slots.empty()) kept.push_back("セーブ " + slots);
    if (manager_->ReadSystemData().Ok()) kept.push_back("システムデータ");
    for (const engine::Database::SalvagedTable& t : report.tables) {
        if (t.name == "preferences" && t.copied > 0)
            kept.push_back("設定 " + std::to_string(t.copied) + "件");
        if (t.complete) continue;
        // An incomplete table with 2 known lost rows reads "セーブデータ 2件". With a count of 0 the loss
        // is of unknown size, so the words say "a part of" instead of a number.
        lost.push_back(t.lost > 0 ? TableWords(t.name) + " " + std::to_string(t.lost) + "件"
                                  : TableWords(t.name) + "の一部");
    }
    // Without the schema the report may name no tables at all, and the loop above would then list
    // no loss.
    if (!report.schemaRead) lost.push_back("すべてのデータ");
    auto join = [](const std::vector<std::string>& parts) {
        std::string out;
        for (const std::string& p : parts) out += (out.empty() ? "" : "、") + p;
        return out.empty() ? std::string("なし") : out;
    };
    // The order of the arguments is fixed by the localized text: {0} is what was kept, {1} what
    // was lost.
    notices_.push_back({std::string(kSaveDataRecovered),
                        "the damaged database was moved to " + report.movedAside.string(),
                        {join(kept), join(lost)}});
}

// Every write's result passes through here. Two failures in a row count as 2 in failedWrites_ but
// send one error; a success clears savingOffTold_, so the next failure is told again.
bool ScenarioSaves::Written(bool ok, std::string_view what) {
    // In memory for want of the file, a write "succeeds" but keeps nothing.
    if (ok && db_ && !db_->SavingOff()) {
        savingOffTold_ = false;
        return true;
    }
    ++failedWrites_;
    if (!std::exchange(savingOffTold_, true))
        error_.OnNext({std::string(kSavingUnavailable),
                       "saves: the " + std::string(what) + " did not reach the file",
                       {}});
    return false;
}

bool ScenarioSaves::Open(ScenarioEngine& engine) {
    // Destroyed after the manager that uses it (member order), and never while it is open.
    manager_.reset();
    // The old file goes first: one connection holds it at a time.
    ownedDb_.reset();
    ownedDb_ = std::make_unique<engine::Database>(engine::PersistentData::DatabasePath());
    return Open(engine, *ownedDb_);
}

// Reads the engine and the participants without changing them. With the engine gone it returns an
// empty record.
SaveRecord ScenarioSaves::Capture() const {
    SaveRecord record;
    ScenarioEngine* engine = engine_.Get();
    if (!engine) return record;
    ScenarioPlace place = engine->CurrentPlace();
    record.sheet = std::move(place.sheet);
    record.label = std::move(place.label);
    record.rowOffset = place.rowOffset;
    record.sheetHash = place.sheetHash;
    // Only the per-save parameters go into the record. The system ones belong to system_, so that
    // loading an old slot does not turn them back.
    record.params = engine->Params().Write(ParamFile::Default);
    if (engine->Page().HasText())
        record.title = PageExcerpt::Of(engine->Page().NameText(), engine->Page().Text());
    for (SaveDataParticipant* participant : GetWorld().FindObjectsOfType<SaveDataParticipant>()) {
        std::string key = participant->SaveDataKey();
        // emplace keeps the first record under a key. Which participant comes first depends on the
        // order of the world's search, so keys must be unique.
        if (!record.participants.emplace(key, participant->WriteSaveData()).second)
            engine::Log::Error("saves: two participants use the key \"" + key +
                               "\"; the second is not saved");
    }
    record.stage = StageCapture::Take(*engine);
    record.savedAt = GetWorld().Now();
    return record;
}

// The result speaks for the slot alone. The system data is written as well, whether or not the
// slot succeeded, and a failure there shows up only through Written.
bool ScenarioSaves::SaveSlot(int slot, std::string_view title, const SaveThumbnail* thumbnail) {
    if (!manager_) return false;
    SaveRecord record = Capture();
    if (!title.empty()) record.title = std::string(title);
    bool written = Written(manager_->WriteSlot(slot, record, thumbnail), "save slot");
    WriteSystemData();
    return written;
}

// Reading comes before any change to the engine, so an empty or damaged slot leaves the running
// game as it is.
bool ScenarioSaves::LoadSlot(int slot) {
    if (!manager_) return false;
    SaveResult<SaveRecord> read = manager_->ReadSlot(slot);
    if (!read.Ok()) return Refuse(read, "slot " + std::to_string(slot));
    return Load(*read.value);
}

bool ScenarioSaves::HasAutoSave() {
    return manager_ && manager_->HasAutoSave();
}

bool ScenarioSaves::RefreshAutoSave() {
    // Off the story (title screen, before a load) there is nothing to keep, and writing
    // would replace the player's continue point with an empty place.
    ScenarioEngine* engine = engine_.Get();
    if (!manager_ || !engine || !engine->IsPlaying()) return false;
    // The picture stays in this local because the manager gets a pointer to it; it has to live
    // until WriteAutoSave returns.
    const std::optional<SaveThumbnail> picture =
        thumbnailSource_ ? thumbnailSource_() : std::nullopt;
    return Written(manager_->WriteAutoSave(Capture(), picture ? &*picture : nullptr), "auto-save");
}

bool ScenarioSaves::LoadAutoSave() {
    if (!manager_) return false;
    SaveResult<SaveRecord> read = manager_->ReadAutoSave();
    if (!read.Ok()) return Refuse(read, "auto-save");
    return Load(*read.value);
}

// Steps that can refuse the record come first: the place, the sheet's edit check, then the
// parameters. ResumeAt is the point of no return, and problems after it are logged without failing
// the load.
bool ScenarioSaves::Load(const SaveRecord& record) {
    ScenarioEngine* engine = engine_.Get();
    if (!engine || engine->IsBootLoading()) {
        engine::Log::Error("saves: cannot load before the engine has booted");
        return false;
    }
    ScenarioPlace place{record.sheet, record.label, record.rowOffset, record.sheetHash};
    std::string error;
    if (!engine->CanResumeAt(place, &error)) {
        ReportError("the save's place is gone: " + error, record.version);
        return false;
    }
    // An equal hash means the sheet is as it was at the save, and the row check is skipped.
    if (const Sheet* sheet = engine->FindSheet(place.sheet)) {
        if (SaveRecord::SheetHash(*sheet) != place.sheetHash) {
            // The player asked for this page: resume at the same label and offset while that
            // still lands within the label's rows, else say so and change nothing.
            if (!SavedPlace::FitsEditedSheet(*sheet, place.label, place.rowOffset)) {
                // For a label at row index 4 and an offset of 12, the target is 16: the sheet
                // needs at least 16 rows, and rows 5 to 15 must hold no other label.
                engine::Log::Error("saves: refused: sheet \"" + place.sheet +
                                   "\" changed and the save's row " +
                                   std::to_string(place.rowOffset) + " after label \"" +
                                   place.label + "\" is no longer there");
                error_.OnNext(SaveError{std::string(kSaveStoryChanged), "the sheet changed", {}});
                return false;
            }
            engine::Log::Info("saves: sheet \"" + place.sheet +
                              "\" changed since the save; resuming at the same row of label \"" +
                              place.label + "\"");
            // The engine is handed the present sheet's hash, since the place now refers to the
            // edited sheet.
            place.sheetHash = SaveRecord::SheetHash(*sheet);
        }
    }
    // Names the record lacks take their defaults, not the values of the game left behind;
    // a refused record puts the old values back.
    ScenarioParams& params = engine->Params();
    // Taken before the reset, as the only copy of the running game's values should the record fail
    // to read.
    std::vector<uint8_t> before = params.Write(ParamFile::Default);
    params.ResetToDefaults(ParamFile::Default);
    if (!params.Read(ParamFile::Default, record.params, error)) {
        // A separate string, so that putting the old values back cannot overwrite the reason
        // reported below.
        std::string ignored;
        params.Read(ParamFile::Default, before, ignored);
        ReportError("the save's parameters do not read: " + error, record.version);
        return false;
    }
    engine->ResumeAt(place);
    // After the resume: its Clear resets the managers, whose state the stage and the records
    // then restore.
    StageCapture::Restore(*engine, record.stage);
    for (SaveDataParticipant* participant : GetWorld().FindObjectsOfType<SaveDataParticipant>()) {
        std::string key = participant->SaveDataKey();
        auto found = record.participants.find(key);
        // A participant the save does not know, such as one added to the game later, keeps the
        // state it has after the resume.
        if (found == record.participants.end()) continue;
        if (!participant->ReadSaveData(found->second))
            engine::Log::Error("saves: participant \"" + key + "\" refused its saved record");
    }
    return true;
}

// The engine's callback goes first, as it leads back into this object; then the manager, and last
// the database it uses.
void ScenarioSaves::Close() {
    if (ScenarioEngine* engine = engine_.Get()) engine->SetAutoSaveRefresh({});
    manager_.reset();
    ownedDb_.reset();
}

namespace {
// 1: text speed and the three volumes; 2: and auto delay, skip mode, window opacity.
constexpr uint32_t kConfigVersion = 2;
}  // namespace

// Decodes the settings into a separate copy, so that a record failing halfway yields pure defaults
// and not a mixture.
ConfigSettings ScenarioSaves::Config() const {
    ConfigSettings config;
    auto found = system_.participants.find(std::string(kConfigKey));
    if (found == system_.participants.end()) return config;
    SaveByteReader r(found->second);
    ConfigSettings read;
    const uint32_t version = r.ReadUInt32();
    auto readFloat = [&r] { return std::bit_cast<float>(r.ReadUInt32()); };
    for (float* f : {&read.textSpeed, &read.bgmVolume, &read.seVolume, &read.voiceVolume})
        *f = readFloat();
    // A version 1 record ends after the four floats, 20 bytes with the version number. Version 2
    // adds 9 more, 29 in all. The fields missing from version 1 keep their defaults.
    if (version >= 2) {
        read.autoPageDelay = readFloat();
        read.skipMode = r.ReadUInt8() == 1 ? SkipMode::All : SkipMode::ReadOnly;
        read.windowOpacity = readFloat();
    }
    // Checked once after all the reads. AtEnd also refuses a record that is longer than its
    // version allows.
    if (version < 1 || version > kConfigVersion || !r.Ok() || !r.AtEnd()) {
        engine::Log::Error("saves: the stored config does not read; using the defaults");
        return config;
    }
    // NaN would survive the clamp: such a value takes its default.
    for (auto field : {&ConfigSettings::textSpeed, &ConfigSettings::bgmVolume,
                       &ConfigSettings::seVolume, &ConfigSettings::voiceVolume,
                       &ConfigSettings::autoPageDelay, &ConfigSettings::windowOpacity})
        if (std::isnan(read.*field)) read.*field = config.*field;
    return read.Clamped();
}

// Field order and widths must match what Config reads. A change to either needs a new
// kConfigVersion and a branch for it there.
bool ScenarioSaves::SetConfig(const ConfigSettings& config) {
    SaveByteWriter w;
    w.WriteUInt32(kConfigVersion);
    for (float f : {config.textSpeed, config.bgmVolume, config.seVolume, config.voiceVolume,
                    config.autoPageDelay})
        w.WriteUInt32(std::bit_cast<uint32_t>(f));
    w.WriteUInt8(static_cast<uint8_t>(config.skipMode));
    w.WriteUInt32(std::bit_cast<uint32_t>(config.windowOpacity));
    std::vector<uint8_t>& stored = system_.participants[std::string(kConfigKey)];
    // Compares the encoded bytes, so closing the config screen without a change costs no write.
    if (stored == w.Bytes()) return true;
    stored = w.Bytes();
    return WriteSystemData();
}

bool ScenarioSaves::MarkEventSeen(std::string_view eventPicture) {
    if (!system_.MarkSeen(eventPicture)) return true;
    return WriteSystemData();
}

void ScenarioSaves::SetAutoSaveOnQuit(bool on) {
    if (system_.autoSaveOnQuit == on) return;
    system_.autoSaveOnQuit = on;
    WriteSystemData();
}

// Replaces the engine's marks with the stored ones, or with an empty log when there are none or
// they do not decode.
void ScenarioSaves::LoadReadText(ScenarioEngine& engine) {
    auto found = system_.participants.find(std::string(kReadTextKey));
    std::optional<ReadTextLog> log;
    if (found != system_.participants.end()) {
        log = ReadTextLog::Decode(found->second);
        // Kept as stored until the next write: only the marks are lost, never a save.
        if (!log) engine::Log::Error("saves: the read-text marks do not read; none are kept");
    }
    engine.ReadText() = log.value_or(ReadTextLog{});
    // Counting starts from the loaded log, so marks that are already stored do not trigger a write
    // at the next page end.
    readTextWritten_ = engine.ReadText().Changes();
}

bool ScenarioSaves::WriteSystemData() {
    if (!manager_) return false;
    // Before the boot is done the engine does not yet hold the stored parameters. Copying them
    // then would overwrite the player's values, so system_.params stays as it was read.
    if (ScenarioEngine* engine = engine_.Get(); engine && !engine->IsBootLoading())
        system_.params = engine->Params().Write(ParamFile::System);
    if (ScenarioEngine* engine = engine_.Get()) {
        system_.participants[std::string(kReadTextKey)] = engine->ReadText().Encode();
        readTextWritten_ = engine->ReadText().Changes();
    }
    return Written(manager_->WriteSystemData(system_), "system data");
}

void ScenarioSaves::Quit() {
    WriteOnLeave();
}

// Only going to the background writes; coming back does nothing.
void ScenarioSaves::OnApplicationPause(bool paused) {
    if (paused) WriteOnLeave();
}

void ScenarioSaves::OnDestroy() {
    if (ScenarioEngine* engine = engine_.Get()) engine->SetAutoSaveRefresh({});
}

void ScenarioSaves::WriteOnLeave() {
    if (!manager_) return;
    // RefreshAutoSave declines by itself when no story is playing, and the system data is written
    // in either case.
    if (system_.autoSaveOnQuit) RefreshAutoSave();
    WriteSystemData();
}

// Sorts a read's outcome into what the player hears. Damaged and unsupported records go out on
// OnSaveError; an empty place or an unavailable database is only logged. True is returned for Ok
// alone.
template <class T>
bool ScenarioSaves::Refuse(const SaveResult<T>& result, std::string_view where) {
    std::string detail = std::string(where) + ": " + result.error;
    switch (result.status) {
        case SaveStatus::Ok:
            return true;
        case SaveStatus::Empty:
            engine::Log::Info("saves: " + std::string(where) + " is empty");
            return false;
        case SaveStatus::Damaged:
        case SaveStatus::UnsupportedVersion:
            ReportError(std::move(detail), result.version);
            return false;
        case SaveStatus::Unavailable:
            engine::Log::Error("saves: " + detail);
            return false;
    }
    return false;
}

std::string ScenarioSaves::VersionWords(uint32_t version) {
    return version == 0 ? "不明" : std::to_string(version);
}

void ScenarioSaves::ReportError(std::string detail, uint32_t version) {
    engine::Log::Error("saves: refused: " + detail);
    error_.OnNext(SaveError{
        std::string(kUnsupportedSaveVersion), std::move(detail), {VersionWords(version)}});
}

// Three outcomes: a good record replaces system_, an empty store resets it to defaults, and other
// failures return early with system_ and the engine unchanged.
bool ScenarioSaves::ReloadSystemData() {
    if (!manager_) return false;
    SaveResult<SystemSaveData> stored = manager_->ReadSystemData();
    if (stored.Ok()) {
        system_ = std::move(*stored.value);
    } else if (stored.status == SaveStatus::Empty) {
        system_ = SystemSaveData{};
        // The engine is reset here because ApplySystemParams skips empty parameters and would
        // leave the old values standing.
        if (ScenarioEngine* engine = engine_.Get(); engine && !engine->IsBootLoading())
            engine->Params().ResetToDefaults(ParamFile::System);
    } else {
        Refuse(stored, "system data");
        return false;
    }
    ApplySystemParams();
    if (ScenarioEngine* engine = engine_.Get()) LoadReadText(*engine);
    return true;
}

void ScenarioSaves::ApplySystemParams() {
    ScenarioEngine* engine = engine_.Get();
    // Empty parameters mean nothing was stored yet, so the engine keeps its own values.
    if (!engine || engine->IsBootLoading() || system_.params.empty()) return;
    std::string error;
    if (!engine->Params().Read(ParamFile::System, system_.params, error))
        engine::Log::Error("saves: the stored system parameters do not read: " + error);
}

}  // namespace scenario
