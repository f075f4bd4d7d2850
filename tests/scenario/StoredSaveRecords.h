#pragma once
// Reads and replaces the bytes of a stored save record, as a newer build or a damaged disk
// would leave them, and writes a record as the builds before the stage was kept did, for the
// save tests.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Database.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveEnvelope.h"
#include "platform/scenario/saves/SaveRecord.h"

namespace test {

inline std::vector<uint8_t> StoredBytes(engine::Database& db, const char* kind, int slot) {
    engine::Statement st = db.Prepare("SELECT data FROM save_records WHERE kind = ? AND slot = ?");
    st.BindText(1, kind);
    st.BindInt64(2, slot);
    std::vector<uint8_t> out;
    if (st.Step() == engine::StepResult::Row)
        for (std::byte b : st.ColumnBlob(0)) out.push_back(static_cast<uint8_t>(b));
    return out;
}

inline void StoreBytes(engine::Database& db, const char* kind, int slot,
                       const std::vector<uint8_t>& bytes) {
    engine::Statement st =
        db.Prepare("UPDATE save_records SET data = ? WHERE kind = ? AND slot = ?");
    st.BindBlob(1, bytes.data(), bytes.size());
    st.BindText(2, kind);
    st.BindInt64(3, slot);
    ASSERT_TRUE(st.Run());
    ASSERT_EQ(db.Changes(), 1);
}

// The version-1 layout, written out field by field so that it stays what old saves hold
// whatever the current encoder does.
inline std::vector<uint8_t> VersionOneBytes(const scenario::SaveRecord& r) {
    scenario::SaveByteWriter w;
    w.WriteText(r.sheet);
    w.WriteText(r.label);
    w.WriteUInt32(r.rowOffset);
    w.WriteUInt64(r.sheetHash);
    w.WriteBlob(r.params);
    w.WriteBlobMap(r.participants);
    w.WriteText(r.title);
    w.WriteInt64(r.savedAt.Ticks());
    return scenario::SaveEnvelope::Seal("NSAV", 1, w.Bytes());
}

}  // namespace test
