/*
 * Stores save records, their pictures and the system data in database tables, one row per kind and
 * slot; the auto-save and the system data use slot 0 of their kind. The constructor prepares the
 * shared statements, and ready_ gates all later access. Record writes meet in Write(), which
 * replaces record and picture in one transaction, while Load() fetches raw bytes and Read()
 * decodes them. Listings go through Describe() instead, so a record that does not decode still
 * appears with its error.
 */
#include "platform/scenario/saves/SaveManager.h"

#include <string_view>

#include "platform/engine/Log.h"
#include "platform/scenario/saves/SaveByteReader.h"

namespace scenario {

namespace {

// Steps are shipped schema: append, never edit.
const std::vector<std::string_view> kSchema = {
    "CREATE TABLE save_records ("
    " kind TEXT NOT NULL, slot INTEGER NOT NULL, version INTEGER NOT NULL,"
    " title TEXT NOT NULL, saved_at INTEGER NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY (kind, slot));"
    "CREATE TABLE save_records_refused ("
    " id INTEGER PRIMARY KEY, kind TEXT NOT NULL, slot INTEGER NOT NULL,"
    " version INTEGER NOT NULL, data BLOB NOT NULL)",
    "CREATE TABLE save_thumbnails ("
    " kind TEXT NOT NULL, slot INTEGER NOT NULL, width INTEGER NOT NULL,"
    " height INTEGER NOT NULL, pixels BLOB NOT NULL, PRIMARY KEY (kind, slot))",
};

// The version field of the frame, read even from bytes that do not decode.
uint32_t FrameVersion(const std::vector<uint8_t>& bytes) {
    SaveByteReader r(bytes);
    r.ReadRaw(4);
    uint32_t v = r.ReadUInt32();
    // Fewer than eight bytes fail the reader and give 0.
    return r.Ok() ? v : 0;
}

}  // namespace

// These names are stored in the kind column, and ListSlots() spells 'slot' out in its SQL;
// changing one would leave existing rows unfound.
const char* SaveManager::KindName(Kind kind) {
    switch (kind) {
        case Kind::Slot:
            return "slot";
        case Kind::Auto:
            return "auto";
        case Kind::System:
            break;
    }
    return "system";
}

SaveManager::SaveManager(engine::Database& db) : db_(db) {
    // Has to come before the statements, which name the tables it creates.
    if (!db_.Migrate("saves", kSchema)) {
        engine::Log::Error("saves: the save tables are not usable; saving is off for this run");
        return;
    }
    select_ = db_.Prepare("SELECT data FROM save_records WHERE kind = ? AND slot = ?");
    upsert_ = db_.Prepare(
        "INSERT OR REPLACE INTO save_records (kind, slot, version, title, saved_at, data)"
        " VALUES (?, ?, ?, ?, ?, ?)");
    delete_ = db_.Prepare("DELETE FROM save_records WHERE kind = ? AND slot = ?");
    keepRefused_ = db_.Prepare(
        "INSERT INTO save_records_refused (kind, slot, version, data) VALUES (?, ?, ?, ?)");
    upsertThumbnail_ = db_.Prepare(
        "INSERT OR REPLACE INTO save_thumbnails (kind, slot, width, height, pixels)"
        " VALUES (?, ?, ?, ?, ?)");
    deleteThumbnail_ = db_.Prepare("DELETE FROM save_thumbnails WHERE kind = ? AND slot = ?");
    // One statement that fails to prepare turns everything off, so a save cannot work halfway, for
    // example without its picture.
    ready_ = select_.Valid() && upsert_.Valid() && delete_.Valid() && keepRefused_.Valid() &&
             upsertThumbnail_.Valid() && deleteThumbnail_.Valid();
}

// Returns the stored bytes without decoding them. Empty (no such row) is kept apart from
// Unavailable (the read failed), because Write() may go on after the first but not after the
// second.
SaveResult<std::vector<uint8_t>> SaveManager::Load(Kind kind, int slot) {
    using Result = SaveResult<std::vector<uint8_t>>;
    if (!ready_)
        return Result::Failure(SaveStatus::Unavailable, "saves: the save tables are not usable");
    // The statement is shared by all loads, so it is rewound before new values are bound.
    // Parameters count from 1, columns from 0.
    select_.Reset();
    select_.BindText(1, KindName(kind));
    select_.BindInt64(2, slot);
    engine::StepResult step = select_.Step();
    Result out;
    if (step == engine::StepResult::Row) {
        auto blob = select_.ColumnBlob(0);
        const auto* p = reinterpret_cast<const uint8_t*>(blob.data());
        // Copied while the statement is still on its row, before the Reset() below.
        out = Result::Success(std::vector<uint8_t>(p, p + blob.size()));
    } else if (step == engine::StepResult::Done)
        out = Result::Failure(SaveStatus::Empty, "nothing saved");
    else
        out = Result::Failure(SaveStatus::Unavailable, "saves: the database could not be read");
    // A statement left on its row keeps a read open and holds back the checkpoint.
    select_.Reset();
    return out;
}

// Loads and decodes in one go, putting `where` in front of the error. Bytes that do not decode are
// logged here; an empty place or a failed load is only returned.
template <class T>
SaveResult<T> SaveManager::Read(Kind kind, int slot, const std::string& where) {
    auto stored = Load(kind, slot);
    if (!stored.Ok()) {
        auto r = SaveResult<T>::From(stored);
        // Load() does not know what the caller calls this place, so its general text is replaced.
        if (r.status == SaveStatus::Empty) r.error = where + ": nothing saved";
        return r;
    }
    auto r = T::Decode(*stored.value);
    if (!r.Ok()) {
        r.error = where + ": " + r.error;
        engine::Log::Error(r.error);
    }
    return r;
}

// Replaces what the slot holds, in a fixed order: set a refused old record aside, write the new
// one, write or remove the picture, commit. Each failure returns before the commit, so true means
// that all of it was stored.
bool SaveManager::Write(Kind kind, int slot, uint32_t version, const std::string& title,
                        engine::DateTime savedAt, const std::vector<uint8_t>& bytes,
                        bool keepRefused, const SaveThumbnail* thumbnail) {
    if (!ready_) {
        engine::Log::Error("saves: not written, the save tables are not usable");
        return false;
    }
    const char* kindName = KindName(kind);
    engine::Transaction tx(db_);
    if (!tx.Ok()) return false;
    bool keptAside = false;
    if (keepRefused) {
        auto old = Load(kind, slot);
        // If the old record cannot be read, nobody can tell whether it needs keeping, so nothing
        // is overwritten. An Empty result passes.
        if (old.status == SaveStatus::Unavailable) return false;
        // The old bytes are decoded just to see whether this build can read them; any decoding
        // failure counts as refused. System data has its own decoder.
        bool refused = old.Ok() && (kind == Kind::System ? !SystemSaveData::Decode(*old.value).Ok()
                                                         : !SaveRecord::Decode(*old.value).Ok());
        if (refused) {
            keepRefused_.Reset();
            // The version comes from the frame, since the record did not decode; it is 0 when the
            // bytes are too short to hold one.
            bool bound = keepRefused_.BindText(1, kindName) && keepRefused_.BindInt64(2, slot) &&
                         keepRefused_.BindInt64(3, FrameVersion(*old.value)) &&
                         keepRefused_.BindBlob(4, old.value->data(), old.value->size());
            if (!bound || !keepRefused_.Run()) {
                keepRefused_.Reset();
                return false;
            }
            keptAside = true;
        }
    }
    upsert_.Reset();
    // The && chain stops at the first failed bind, so the statement never runs with a value
    // missing.
    bool bound = upsert_.BindText(1, kindName) && upsert_.BindInt64(2, slot) &&
                 upsert_.BindInt64(3, version) && upsert_.BindText(4, title) &&
                 upsert_.BindInt64(5, savedAt.Ticks()) &&
                 upsert_.BindBlob(6, bytes.data(), bytes.size());
    if (!bound || !upsert_.Run()) {
        upsert_.Reset();
        return false;
    }
    // In the record's transaction: a slot never shows the picture of what it held before.
    if (!WriteThumbnail(kindName, slot, thumbnail)) return false;
    if (!tx.Commit()) return false;
    // Logged only after the commit: before it, the copy set aside was not yet final.
    if (keptAside)
        engine::Log::Info(std::string("saves: the unreadable ") + kindName +
                          " record was kept in save_records_refused before it was replaced");
    return true;
}

// Removes record and picture in one transaction, so neither is left without the other.
bool SaveManager::Delete(Kind kind, int slot) {
    if (!ready_) return false;
    engine::Transaction tx(db_);
    if (!tx.Ok()) return false;
    delete_.Reset();
    bool ok = delete_.BindText(1, KindName(kind)) && delete_.BindInt64(2, slot) && delete_.Run();
    delete_.Reset();
    return ok && WriteThumbnail(KindName(kind), slot, nullptr) && tx.Commit();
}

// A null thumbnail removes the stored picture instead of leaving it. It opens no transaction
// itself: Write() and Delete() call it inside theirs.
bool SaveManager::WriteThumbnail(const char* kindName, int slot, const SaveThumbnail* thumbnail) {
    engine::Statement& st = thumbnail ? upsertThumbnail_ : deleteThumbnail_;
    st.Reset();
    bool ok = st.BindText(1, kindName) && st.BindInt64(2, slot);
    // Only the insert has parameters 3 to 5; the delete is complete after kind and slot.
    if (thumbnail)
        ok = ok && st.BindInt64(3, thumbnail->Width()) && st.BindInt64(4, thumbnail->Height()) &&
             st.BindBlob(5, thumbnail->Rgb().data(), thumbnail->Rgb().size());
    ok = ok && st.Run();
    st.Reset();
    return ok;
}

std::optional<SaveThumbnail> SaveManager::ReadThumbnail(int slot) {
    return ReadThumbnail(Kind::Slot, slot);
}

std::optional<SaveThumbnail> SaveManager::ReadAutoSaveThumbnail() {
    return ReadThumbnail(Kind::Auto, 0);
}

// No picture, a failed read and a picture that does not fit its size all return nullopt, but only
// the last is logged.
std::optional<SaveThumbnail> SaveManager::ReadThumbnail(Kind kind, int slot) {
    if (!ready_) return std::nullopt;
    engine::Statement st = db_.Prepare(
        "SELECT width, height, pixels FROM save_thumbnails WHERE kind = ? AND slot = ?");
    std::optional<SaveThumbnail> out;
    if (st.BindText(1, KindName(kind)) && st.BindInt64(2, slot) &&
        st.Step() == engine::StepResult::Row) {
        auto blob = st.ColumnBlob(2);
        // Runs before st.Reset(), while the row that the blob belongs to is still current.
        out = SaveThumbnail::FromStored(
            static_cast<int>(st.ColumnInt64(0)), static_cast<int>(st.ColumnInt64(1)),
            std::span(reinterpret_cast<const uint8_t*>(blob.data()), blob.size()));
        if (!out)
            engine::Log::Error(
                std::string("saves: the picture of ") +
                (kind == Kind::Auto ? "the auto-save" : "slot " + std::to_string(slot)) +
                " does not match its size; shown without it");
    }
    st.Reset();
    return out;
}

bool SaveManager::RefreshAutoSave() {
    if (!provider_) {
        engine::Log::Error(
            "saves: auto-save refresh asked for, but no state provider is installed");
        return false;
    }
    // The provider is asked anew on each refresh, so the record is made at the moment of saving.
    return WriteAutoSave(provider_());
}

bool SaveManager::WriteAutoSave(const SaveRecord& record, const SaveThumbnail* thumbnail) {
    // Passes true for keepRefused: an auto-save that does not decode is set aside before it is
    // replaced.
    return Write(Kind::Auto, 0, SaveRecord::kLatestVersion, record.title, record.savedAt,
                 record.Encode(), true, thumbnail);
}

SaveResult<SaveRecord> SaveManager::ReadAutoSave() {
    return Read<SaveRecord>(Kind::Auto, 0, "auto-save");
}

bool SaveManager::HasAutoSave() {
    // Tells only that bytes are stored. They are not decoded, so ReadAutoSave() can still fail
    // after a true.
    return Load(Kind::Auto, 0).Ok();
}

bool SaveManager::DeleteAutoSave() {
    return Delete(Kind::Auto, 0);
}

bool SaveManager::WriteSlot(int slot, const SaveRecord& record, const SaveThumbnail* thumbnail) {
    // Passes false for keepRefused, unlike the auto-save: whatever the slot held is replaced
    // without a copy.
    return Write(Kind::Slot, slot, SaveRecord::kLatestVersion, record.title, record.savedAt,
                 record.Encode(), false, thumbnail);
}

SaveResult<SaveRecord> SaveManager::ReadSlot(int slot) {
    return Read<SaveRecord>(Kind::Slot, slot, "save slot " + std::to_string(slot));
}

// Decodes every slot's data, so the cost grows with the number and size of the saves. An empty
// list can also mean that the tables are not usable.
std::vector<SaveSlotInfo> SaveManager::ListSlots() {
    std::vector<SaveSlotInfo> out;
    if (!ready_) return out;
    engine::Statement st = db_.Prepare(
        "SELECT slot, title, saved_at, version, data FROM save_records WHERE kind = 'slot'"
        " ORDER BY slot");
    while (st.Step() == engine::StepResult::Row) {
        SaveSlotInfo info;
        info.slot = static_cast<int>(st.ColumnInt64(0));
        // Title, date and version come from the columns first; they are what remains to show when
        // the data does not decode.
        info.title = st.ColumnText(1);
        info.savedAt = engine::DateTime(st.ColumnInt64(2));
        info.version = static_cast<uint32_t>(st.ColumnInt64(3));
        auto blob = st.ColumnBlob(4);
        Describe(info, std::span(reinterpret_cast<const uint8_t*>(blob.data()), blob.size()),
                 "save slot " + std::to_string(info.slot));
        out.push_back(std::move(info));
    }
    st.Reset();
    return out;
}

// Fills `info` from the record, or records why it could not. On failure the title and date the
// caller set stay in place, and nothing is logged.
void SaveManager::Describe(SaveSlotInfo& info, std::span<const uint8_t> bytes,
                           const std::string& where) {
    auto decoded = SaveRecord::Decode(bytes);
    info.status = decoded.status;
    if (decoded.Ok()) {
        info.title = decoded.value->title;
        info.savedAt = decoded.value->savedAt;
        info.version = decoded.value->version;
    } else {
        info.error = where + ": " + decoded.error;
        // A decoder that got no version reports 0, which must not replace the one already there.
        if (decoded.version != 0) info.version = decoded.version;
    }
}

// Unlike ListSlots() it has only the stored bytes, so an auto-save that does not decode keeps the
// default title and date. Nullopt covers both no auto-save and a failed load.
std::optional<SaveSlotInfo> SaveManager::AutoSaveInfo() {
    auto stored = Load(Kind::Auto, 0);
    if (!stored.Ok()) return std::nullopt;
    SaveSlotInfo info;
    info.version = FrameVersion(*stored.value);
    Describe(info, *stored.value, "auto-save");
    return info;
}

bool SaveManager::DeleteSlot(int slot) {
    return Delete(Kind::Slot, slot);
}

bool SaveManager::WriteSystemData(const SystemSaveData& data) {
    // System data has no title or date of its own for the columns. It is set aside like the
    // auto-save when the old bytes do not decode.
    return Write(Kind::System, 0, SystemSaveData::kLatestVersion, "", engine::DateTime(),
                 data.Encode(), true);
}

SaveResult<SystemSaveData> SaveManager::ReadSystemData() {
    return Read<SystemSaveData>(Kind::System, 0, "system save data");
}

int SaveManager::RefusedRecordCount() {
    if (!ready_) return 0;
    engine::Statement st = db_.Prepare("SELECT COUNT(*) FROM save_records_refused");
    // A failed query counts as 0, the same as no refused records.
    int n = st.Step() == engine::StepResult::Row ? static_cast<int>(st.ColumnInt64(0)) : 0;
    st.Reset();
    return n;
}

}  // namespace scenario
