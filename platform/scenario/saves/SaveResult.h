#pragma once
// What a save read gives back: the value, or why there is none. Reads of saves never throw;
// the engine shows its localized "unsupported save version" text for UnsupportedVersion
// (with `version`), and a plain error for the rest.
//
//   scenario::SaveResult<scenario::SaveRecord> r = saves.ReadSlot(3);
//   if (r.Ok()) Resume(*r.value);
//   else if (r.status == scenario::SaveStatus::UnsupportedVersion) ShowVersionError(r.version);
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace scenario {

enum class SaveStatus {
    Ok,
    Empty,               // nothing saved there
    Damaged,             // the bytes do not decode
    UnsupportedVersion,  // written by a build that knows a format this one does not
    Unavailable,         // the database refused (its own error is in the log)
};

template <class T>
struct SaveResult {
    SaveStatus status = SaveStatus::Ok;
    std::optional<T> value;
    std::string error;
    uint32_t version = 0;  // the format version found, when one was read

    bool Ok() const { return status == SaveStatus::Ok; }

    static SaveResult Success(T v) {
        SaveResult r;
        r.value = std::move(v);
        return r;
    }
    static SaveResult Failure(SaveStatus status, std::string error, uint32_t version = 0) {
        SaveResult r;
        r.status = status;
        r.error = std::move(error);
        r.version = version;
        return r;
    }
    // The same failure for another value type.
    template <class U>
    static SaveResult From(const SaveResult<U>& other) {
        return Failure(other.status, other.error, other.version);
    }
};

}  // namespace scenario
