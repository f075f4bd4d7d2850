/*
 * Turns a save record into a sealed run of bytes and back, and decides where a load resumes.
 * Encode and Decode walk the same fields in the same order, so a change to one needs the same
 * change in the other and a new version. SheetHash fingerprints a sheet's content; ResumeOffset
 * compares that fingerprint with the saved one to judge whether the row offset still holds.
 */
#include "platform/scenario/saves/SaveRecord.h"

#include "platform/engine/Log.h"
#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveEnvelope.h"

namespace scenario {

namespace {

constexpr std::string_view kRecordKind = "NSAV";

class Fnv1a {
public:
    void Add(std::string_view s) {
        // The length keeps cell borders in the hash: "ab","c" feeds 2,ab,1,c while "a","bc" feeds
        // 1,a,2,bc.
        AddSize(s.size());
        for (char c : s) Byte(static_cast<uint8_t>(c));
    }
    // Lengths go in too, so that moving text between cells changes the hash.
    void AddSize(uint64_t n) {
        // Eight bytes, lowest first, whatever the machine's byte order or size_t width: 258 goes
        // in as 2, 1, then six zeros.
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(n >> (8 * i)));
    }
    uint64_t Value() const { return h_; }

private:
    // Xor before multiply is the FNV-1a order; saved hashes depend on it and on both constants, so
    // changing them makes unedited sheets look changed.
    void Byte(uint8_t b) {
        h_ ^= b;
        h_ *= 0x100000001B3ull;
    }
    uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::vector<uint8_t> SaveRecord::Encode() const {
    SaveByteWriter w;
    w.WriteText(sheet);
    w.WriteText(label);
    w.WriteUInt32(rowOffset);
    w.WriteUInt64(sheetHash);
    w.WriteBlob(params);
    w.WriteBlobMap(participants);
    w.WriteText(title);
    w.WriteInt64(savedAt.Ticks());
    stage.Write(w);
    return SaveEnvelope::Seal(kRecordKind, kLatestVersion, w.Bytes());
}

SaveResult<SaveRecord> SaveRecord::Decode(std::span<const uint8_t> bytes) {
    using Result = SaveResult<SaveRecord>;
    auto opened = SaveEnvelope::Open(bytes, kRecordKind, kLatestVersion, "save record");
    if (!opened.Ok()) return Result::From(opened);

    SaveByteReader r(opened.value->body);
    SaveRecord out;
    out.version = opened.value->version;
    out.sheet = r.ReadText();
    out.label = r.ReadText();
    out.rowOffset = r.ReadUInt32();
    out.sheetHash = r.ReadUInt64();
    out.params = r.ReadBlob();
    if (!r.ReadBlobMap(out.participants))
        return Result::Failure(SaveStatus::Damaged,
                               "save record: damaged (a participant key appears twice)",
                               out.version);
    out.title = r.ReadText();
    int64_t ticks = r.ReadInt64();
    // Version 1 has no stage bytes, so out.stage stays empty. Checking r.Ok() first leaves an
    // earlier failed read to the general error below instead of blaming the stage.
    if (out.version >= 2 && r.Ok() && !out.stage.Read(r))
        return Result::Failure(SaveStatus::Damaged,
                               "save record: damaged (its stage does not read)", out.version);
    // Catches both short and overlong bodies: leftover bytes are damage too.
    if (!r.Ok() || !r.AtEnd())
        return Result::Failure(SaveStatus::Damaged,
                               "save record: damaged (its fields do not fit its length)",
                               out.version);
    // Tested after the reader check, so ticks was really read, and before a DateTime is built from
    // it.
    if (ticks < 0 || ticks > engine::DateTime::MaxValue().Ticks())
        return Result::Failure(SaveStatus::Damaged,
                               "save record: damaged (the time saved is out of range)",
                               out.version);
    out.savedAt = engine::DateTime(ticks);
    return Result::Success(std::move(out));
}

uint64_t SaveRecord::SheetHash(const Sheet& sheet) {
    Fnv1a h;
    h.AddSize(sheet.Header().size());
    for (const std::string& cell : sheet.Header()) h.Add(cell);
    h.AddSize(sheet.Rows().size());
    for (const SheetRow& row : sheet.Rows()) {
        // Missing cells read as empty, so trailing empty ones are not content.
        size_t used = row.cells.size();
        while (used > 0 && row.cells[used - 1].empty()) --used;
        // The row {"a", "", ""} counts as 1 cell, but {"", "b"} as 2, since only trailing empties
        // are dropped. Header cells are not trimmed.
        h.AddSize(used);
        for (size_t i = 0; i < used; ++i) h.Add(row.cells[i]);
    }
    return h.Value();
}

uint32_t SaveRecord::ResumeOffset(const Sheet& current) const {
    if (SheetHash(current) == sheetHash) return rowOffset;
    engine::Log::Info("save: sheet \"" + sheet +
                      "\" changed since the save was made; resuming at label \"" + label + "\"");
    return 0;
}

}  // namespace scenario
