/*
 * Holds a scenario's parameters and tables by name, checks writes against the declared type, and
 * turns the values of one file into a checksummed byte block and back. Access to single values
 * goes through Impl::Resolve, which takes plain names to a hashed parameter list and names like
 * Tbl[key].Column to a table, row and cell. Read puts saved values whose name is not declared into
 * a held set; Declare and DeclareTable take them from there, and Write saves those still waiting.
 * Defaults are kept beside the live values, for resets and to tell which cells have changed.
 */
#include "platform/scenario/params/ScenarioParams.h"

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveEnvelope.h"
#include "platform/scenario/sheets/TextUtil.h"

namespace scenario {

namespace {

// is_transparent together with equal_to<> lets find and contains take a string_view without
// building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

template <typename V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

// "Tbl[key].Column" split into views of the text; false for anything else.
struct CellAddress {
    std::string_view table;
    std::string_view key;
    std::string_view column;
};

// Takes the first '[' and the first ']' after it, then needs a dot and at least one more
// character. In "CostumeTbl[Dress01].IsReleased" open is 10 and close is 18, so the table is
// characters 0 to 9, the key the 7 from 11 on, and the column everything from 20. An empty table,
// key or column gives false, and out is written only on success.
bool SplitCellAddress(std::string_view name, CellAddress& out) {
    const size_t open = name.find('[');
    if (open == std::string_view::npos || open == 0) return false;
    const size_t close = name.find(']', open + 1);
    if (close == std::string_view::npos || close == open + 1) return false;
    if (close + 2 >= name.size() || name[close + 1] != '.') return false;
    out.table = name.substr(0, open);
    out.key = name.substr(open + 1, close - open - 1);
    out.column = name.substr(close + 2);
    return true;
}

std::string Shown(const ParamValue& v) {
    return v.Is(ParamType::String) ? Quoted(v.AsString()) : v.ToString();
}

// Save format, little-endian:
//   "NVPR", u16 version, u8 file, u32 record count,
//   records: u32 name length, name bytes, u8 type, value
//            (i32 | f32 bits | u8 0/1 | u32 length + bytes),
//   u32 CRC-32 of everything before it.
// Version 2 holds only the table cells the game changed from the sheet's value, so that an
// update's edited sheet shows after a load. Version 1 held every cell; the game wrote only
// flag cells then (unlocks), so its other cells are the old sheet's (texts, prices) and are
// not taken: taken, the next save would keep them as the game's for good.
constexpr std::array<uint8_t, 4> kMagic{'N', 'V', 'P', 'R'};
constexpr uint16_t kVersion = 2;
constexpr uint16_t kVersionAllCells = 1;
// Magic 4, version 2, file 1 and count 4 bytes, 11 in all; the records start at this offset.
constexpr size_t kParamsHeaderSize = 4 + 2 + 1 + 4;
// The smallest record has an empty name and a boolean: 4 bytes of length, 1 of type, 1 of value.
// Read uses it to bound the record count.
constexpr size_t kMinRecordSize = 4 + 1 + 1;

// The type byte is the enumerator's number, so reordering ParamType would change what existing
// saves mean. The switch in Read must decode exactly what is written here.
void WriteValue(SaveByteWriter& out, const ParamValue& v) {
    out.WriteUInt8(static_cast<uint8_t>(v.Type()));
    switch (v.Type()) {
        case ParamType::Int:
            out.WriteInt32(v.AsInt());
            break;
        case ParamType::Float: {
            const float f = v.AsFloat();
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            out.WriteUInt32(bits);
            break;
        }
        case ParamType::Bool:
            out.WriteBool(v.AsBool());
            break;
        case ParamType::String:
            out.WriteText(v.AsString());
            break;
    }
}

// Name to position in a sequence that only grows, by open addressing over the positions:
// one hash, usually one probe, no allocation, and the names stay in their owners.
class PositionIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Sizes the slots to a power of two at least twice the count, so that a mask of capacity - 1
    // can wrap the position and at least half the slots stay empty: 4 names give 8 slots, 5 give
    // 16. keyAt must return the name for each position below count.
    template <typename KeyAt>
    void Rebuild(size_t count, KeyAt keyAt) {
        size_t capacity = 8;
        while (capacity < count * 2) capacity <<= 1;
        slots_.assign(capacity, kEmpty);
        mask_ = capacity - 1;
        count_ = 0;
        for (size_t i = 0; i < count; ++i) Insert(i, keyAt(i));
    }

    // Positions are added in order: `position` is the count so far.
    template <typename KeyAt>
    void Add(size_t position, KeyAt keyAt) {
        // Growing goes through Rebuild, which also inserts the new name, so the owner must have
        // appended it already. The first Add, on an index without slots, takes this path too; with
        // 8 slots the fifth name does, since 5 * 2 is more than 8.
        if ((position + 1) * 2 > slots_.size()) {
            Rebuild(position + 1, keyAt);
            return;
        }
        Insert(position, keyAt(position));
    }

    // Names with the same slot are told apart by comparing the names themselves. The walk goes to
    // the next slot and wraps at the end; it stops because at most half of the slots are taken.
    template <typename KeyAt>
    size_t Find(std::string_view key, KeyAt keyAt) const {
        if (slots_.empty()) return npos;
        for (size_t slot = Hash(key) & mask_; slots_[slot] != kEmpty; slot = (slot + 1) & mask_)
            if (keyAt(slots_[slot]) == key) return slots_[slot];
        return npos;
    }

    size_t Count() const { return count_; }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static size_t Hash(std::string_view s) { return std::hash<std::string_view>{}(s); }

    // Makes no check for an equal name: Declare refuses duplicates before it adds, and ParamTable
    // keeps its row keys unique.
    void Insert(size_t position, std::string_view key) {
        size_t slot = Hash(key) & mask_;
        while (slots_[slot] != kEmpty) slot = (slot + 1) & mask_;
        slots_[slot] = static_cast<uint32_t>(position);
        ++count_;
    }

    std::vector<uint32_t> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace

struct ScenarioParams::Impl {
    struct Param {
        std::string name;
        ParamValue value;
        ParamValue defaultValue;
        ParamFile file;
    };
    struct Table {
        ParamTable live;
        ParamTable defaults;
        ParamFile file;
        // Rows are only ever appended (through the mutable table pointer, against the
        // rules), so the positions it holds stay right; rows past Count() are scanned.
        PositionIndex rowIndex;
    };

    // Deques keep the addresses that Find and FindTable hand out.
    std::deque<Param> params;
    PositionIndex paramIndex;
    std::deque<Table> tables;
    NameMap<size_t> tableByName;  // "CostumeTbl{}"
    // "CostumeTbl" to its table; a scan beats hashing for the handful of tables there are.
    std::vector<std::pair<std::string_view, Table*>> tableByBase;
    // Saved values of names nobody has declared yet, by file: a chapter that has not joined
    // this run declares them later (JoinDeclarations takes them), and a save written before
    // that must not lose them.
    std::array<std::map<std::string, ParamValue, std::less<>>, 2> held;
    std::set<std::string, std::less<>> refused;
    using Listener = std::function<void(std::string_view, const ParamValue&)>;
    Listener listener;
    // A listener may replace itself; the running one must not be destroyed under it, so
    // the replacement waits until the outermost call returns.
    int notifying = 0;
    // Has a value also when the replacement is an empty function, so a listener can switch
    // notification off from within its own call.
    std::optional<Listener> pendingListener;

    auto ParamNameAt() const {
        return [this](size_t i) -> std::string_view { return params[i].name; };
    }

    Param* FindParam(std::string_view name) {
        const size_t i = paramIndex.Find(name, ParamNameAt());
        return i == PositionIndex::npos ? nullptr : &params[i];
    }

    Table* FindTableByBase(std::string_view base) {
        for (const auto& [name, table] : tableByBase)
            if (name == base) return table;
        return nullptr;
    }

    // Looks in the index first, then scans the rows the index does not cover, which are those
    // appended after DeclareTable built it. The const_cast is there because Rows() gives only
    // const access; the rows themselves are not const.
    static ParamRow* FindRow(Table& table, std::string_view key) {
        auto& rows = const_cast<std::vector<ParamTable::Row>&>(table.live.Rows());
        const size_t i =
            table.rowIndex.Find(key, [&](size_t r) -> std::string_view { return rows[r].first; });
        if (i != PositionIndex::npos) return &rows[i].second;
        for (size_t r = table.rowIndex.Count(); r < rows.size(); ++r)
            if (rows[r].first == key) return &rows[r].second;
        return nullptr;
    }

    // The value a name stands for, or null; `why` says what is missing when asked.
    ParamValue* Resolve(std::string_view name, std::string* why) {
        // Parameter names hold no bracket, so a cell address never costs a parameter lookup.
        CellAddress cell;
        if (!SplitCellAddress(name, cell)) {
            if (Param* p = FindParam(name)) return &p->value;
            if (why) *why = "not declared";
            return nullptr;
        }
        Table* table = FindTableByBase(cell.table);
        if (!table) {
            if (why) *why = "no table " + Quoted(std::string(cell.table) + "{}");
            return nullptr;
        }
        ParamRow* row = FindRow(*table, cell.key);
        if (!row) {
            if (why)
                *why = "table " + Quoted(table->live.Name()) + " has no row " + Quoted(cell.key);
            return nullptr;
        }
        ParamValue* value = row->Find(cell.column);
        if (!value && why)
            *why = "row " + Quoted(cell.key) + " of " + Quoted(table->live.Name()) +
                   " has no column " + Quoted(cell.column);
        return value;
    }

    // The file a resolved name belongs to.
    std::optional<ParamFile> FileOf(std::string_view name) {
        if (Param* p = FindParam(name)) return p->file;
        CellAddress cell;
        if (!SplitCellAddress(name, cell)) return std::nullopt;
        if (Table* table = FindTableByBase(cell.table)) return table->file;
        return std::nullopt;
    }

    std::map<std::string, ParamValue, std::less<>>& Held(ParamFile file) {
        return held[static_cast<size_t>(file)];
    }

    // The held value of `name` in `file` when it has `type`, taken out of the held set.
    std::optional<ParamValue> TakeHeld(ParamFile file, std::string_view name, ParamType type) {
        auto& values = Held(file);
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        std::optional<ParamValue> value;
        // A held value of another type is not returned but is still erased below, so the caller
        // falls back to the default.
        if (it->second.Type() == type) value = std::move(it->second);
        values.erase(it);
        return value;
    }

    // Follows the rows of defaults, so a row appended to live later is left as it is, and a row
    // that live does not hold is passed over.
    void ResetTable(Table& table) {
        for (const auto& [key, defaults] : table.defaults.Rows()) {
            ParamRow* row = FindRow(table, key);
            if (!row) continue;
            // Cell by cell, so that ParamRow pointers held by screens stay valid.
            for (const auto& [column, value] : defaults.Cells()) row->Set(column, value);
        }
    }
};

// Returns the byte length of the name character that starts at `at`, or 0 when there is none. The
// lead byte tells the length and gives the top bits, and each following byte adds six more: C3 A9
// becomes 3 << 6 | 0x29, which is 0xE9, with length 2. IsParameterName steps through a name by
// adding the result.
size_t ScenarioParams::NameCharLength(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        return ok ? 1 : 0;
    }
    size_t length = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Punctuation an author may type with a Japanese keyboard is never part of a name, so
    // that "Money＋1" or "Money　" is not read as one long name.
    const bool punctuation = (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF0F) ||
                             (cp >= 0xFF1A && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) ||
                             (cp >= 0xFF5B && cp <= 0xFF65);
    // Fullwidth digits (FF10 to FF19) and fullwidth letters fall between the ranges above and so
    // can be part of a name.
    return punctuation ? 0 : length;
}

bool ScenarioParams::IsParameterName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
    for (size_t i = 0; i < name.size();) {
        const size_t n = NameCharLength(name, i);
        if (n == 0) return false;
        i += n;
    }
    // The words are compared whole and with their case: "or" is refused, "order" and "Or" pass.
    for (std::string_view word : {"true", "false", "and", "or", "not"})
        if (name == word) return false;
    return true;
}

// Impl lives on the heap, so moving a ScenarioParams leaves the pointers and views inside it
// valid. The moved-from object has no Impl left and may only be destroyed or assigned to.
ScenarioParams::ScenarioParams() : impl_(std::make_unique<Impl>()) {}
ScenarioParams::~ScenarioParams() = default;
ScenarioParams::ScenarioParams(ScenarioParams&&) noexcept = default;
ScenarioParams& ScenarioParams::operator=(ScenarioParams&&) noexcept = default;

// Both checks come before TakeHeld, so a refused declaration takes nothing out of the held set. A
// saved value becomes the live one, while the default is kept for resets: default 0 with a held
// integer 1200 starts at 1200.
bool ScenarioParams::Declare(ParamDeclaration declaration, std::string& error) {
    if (!IsParameterName(declaration.name)) {
        error = "parameter name " + Quoted(declaration.name) +
                " is malformed (letters, digits and _, not starting with a digit)";
        return false;
    }
    if (impl_->FindParam(declaration.name)) {
        error = "parameter " + Quoted(declaration.name) + " is declared twice";
        return false;
    }
    ParamValue value =
        impl_->TakeHeld(declaration.file, declaration.name, declaration.defaultValue.Type())
            .value_or(declaration.defaultValue);
    impl_->params.push_back(Impl::Param{std::move(declaration.name), std::move(value),
                                        std::move(declaration.defaultValue), declaration.file});
    // The name must be in params first, because Add reads it back through ParamNameAt.
    impl_->paramIndex.Add(impl_->params.size() - 1, impl_->ParamNameAt());
    return true;
}

bool ScenarioParams::DeclareTable(ParamTable table, ParamFile file, std::string& error) {
    const std::string base(table.BaseName());
    if (!IsParameterName(base)) {
        error = "table name " + Quoted(table.Name()) +
                " is malformed (letters, digits and _ before the braces)";
        return false;
    }
    if (impl_->tableByName.contains(table.Name())) {
        error = "table " + Quoted(table.Name()) + " is declared twice";
        return false;
    }
    for (const auto& [key, row] : table.Rows()) {
        // An empty key or one with a closing bracket could not be found by its address:
        // SplitCellAddress refuses the first and would stop at the bracket inside the second.
        if (key.empty() || key.find_first_of("[]") != std::string::npos) {
            error = "row key " + Quoted(key) + " of table " + Quoted(table.Name()) +
                    " is empty or holds a bracket";
            return false;
        }
    }
    const size_t index = impl_->tables.size();
    impl_->tableByName.emplace(table.Name(), index);
    // live and defaults start as two copies of the same table. The reference, the base name view
    // and the pointer stored below stay valid because appending to a deque does not move its
    // elements.
    Impl::Table& entry = impl_->tables.emplace_back(Impl::Table{table, table, file, {}});
    const auto& rows = entry.live.Rows();
    entry.rowIndex.Rebuild(rows.size(),
                           [&](size_t r) -> std::string_view { return rows[r].first; });
    impl_->tableByBase.emplace_back(entry.live.BaseName(), &entry);
    const std::string prefix = std::string(entry.live.BaseName()) + "[";
    // Fills in values a save held for these cells before the table was declared. FindRow cannot
    // give null here, as live still has the same rows as defaults.
    for (const auto& [key, defaults] : entry.defaults.Rows())
        for (const auto& [column, value] : defaults.Cells())
            if (auto saved = impl_->TakeHeld(file, prefix + key + "]." + column, value.Type()))
                Impl::FindRow(entry, key)->Set(column, std::move(*saved));
    return true;
}

// Adds what this store lacks and keeps what it has, current values included. New entries go
// through Declare and DeclareTable with their defaults, not with the values in `more`, so that
// values held here from an earlier Read are applied to them.
void ScenarioParams::JoinDeclarations(ScenarioParams&& more, std::vector<std::string>& errors) {
    for (Impl::Param& p : more.impl_->params) {
        if (Impl::Param* present = impl_->FindParam(p.name)) {
            if (present->defaultValue.Type() != p.defaultValue.Type() || present->file != p.file)
                errors.push_back("parameter " + Quoted(p.name) +
                                 " is declared again with another type or file; the first "
                                 "declaration stays");
            continue;
        }
        std::string error;
        if (!Declare({p.name, p.defaultValue, p.file}, error)) errors.push_back(std::move(error));
    }
    for (Impl::Table& t : more.impl_->tables) {
        if (impl_->tableByName.contains(t.defaults.Name())) continue;  // it keeps its values
        std::string error;
        if (!DeclareTable(t.defaults, t.file, error)) errors.push_back(std::move(error));
    }
    impl_->refused.merge(more.impl_->refused);
}

void ScenarioParams::NoteRefused(std::string name) {
    impl_->refused.insert(std::move(name));
}

// A noted table covers its cells, and a noted column covers that column in each row:
// "CostumeTbl[Dress01].Price" matches a noted "CostumeTbl{}" or "CostumeTbl{}.Price".
bool ScenarioParams::WasRefused(std::string_view name) const {
    const auto& refused = impl_->refused;
    if (refused.empty()) return false;
    if (refused.contains(name)) return true;
    const size_t open = name.find('[');
    const size_t close = name.find("].", open);
    if (open == std::string_view::npos || close == std::string_view::npos) return false;
    const std::string table = std::string(name.substr(0, open)) + "{}";
    return refused.contains(table) ||
           refused.contains(table + "." + std::string(name.substr(close + 2)));
}

bool ScenarioParams::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

std::optional<ParamType> ScenarioParams::TypeOf(std::string_view name) const {
    if (const ParamValue* v = Find(name)) return v->Type();
    return std::nullopt;
}

// Gives null without a log line, unlike Set. The null `why` keeps Resolve from building message
// text for a failed lookup.
const ParamValue* ScenarioParams::Find(std::string_view name) const {
    return impl_->Resolve(name, nullptr);
}

std::optional<int32_t> ScenarioParams::GetInt(std::string_view name) const {
    if (const ParamValue* v = Find(name); v && v->Is(ParamType::Int)) return v->AsInt();
    return std::nullopt;
}

std::optional<float> ScenarioParams::GetFloat(std::string_view name) const {
    if (const ParamValue* v = Find(name); v && v->Is(ParamType::Float)) return v->AsFloat();
    return std::nullopt;
}

std::optional<bool> ScenarioParams::GetBool(std::string_view name) const {
    if (const ParamValue* v = Find(name); v && v->Is(ParamType::Bool)) return v->AsBool();
    return std::nullopt;
}

std::optional<std::string> ScenarioParams::GetString(std::string_view name) const {
    const ParamValue* v = Find(name);
    if (!v || !v->Is(ParamType::String)) return std::nullopt;
    return v->AsString();
}

// Resolves, checks the type, stores, then notifies, so the listener finds the new value in place.
// It is called even when the value is the same as before. Read and ResetToDefaults change values
// without calling it.
bool ScenarioParams::Set(std::string_view name, const ParamValue& value) {
    std::string why;
    ParamValue* target = impl_->Resolve(name, &why);
    if (!target) {
        engine::Log::Error("write to " + Quoted(name) + " refused: " + why);
        return false;
    }
    if (target->Type() != value.Type()) {
        engine::Log::Error("write to " + Quoted(name) + " refused: it is " +
                           std::string(ParamTypeName(target->Type())) + ", the value is " +
                           std::string(ParamTypeName(value.Type())) + " " + Shown(value));
        return false;
    }
    *target = value;
    if (impl_->listener) {
        // The listener may call Set again, so this is a depth and not a flag: with one nested
        // write it goes 1, 2, 1, 0, and a replacement waits for the 0.
        ++impl_->notifying;
        impl_->listener(name, *target);
        if (--impl_->notifying == 0 && impl_->pendingListener) {
            impl_->listener = std::move(*impl_->pendingListener);
            // Moving the function out leaves the optional with a value, so without the reset the
            // next write would install the moved-from function.
            impl_->pendingListener.reset();
        }
    }
    return true;
}

const ParamTable* ScenarioParams::FindTable(std::string_view name) const {
    auto it = impl_->tableByName.find(name);
    return it == impl_->tableByName.end() ? nullptr : &impl_->tables[it->second].live;
}

ParamTable* ScenarioParams::FindTable(std::string_view name) {
    // Changes made through this pointer go past Set, so neither its type check nor the listener
    // sees them.
    return const_cast<ParamTable*>(std::as_const(*this).FindTable(name));
}

std::vector<std::string> ScenarioParams::TableNames() const {
    std::vector<std::string> names;
    for (const Impl::Table& t : impl_->tables) names.push_back(t.live.Name());
    return names;
}

std::vector<std::string> ScenarioParams::ParameterNames() const {
    std::vector<std::string> names;
    for (const Impl::Param& p : impl_->params) names.push_back(p.name);
    return names;
}

// Puts out the header, the parameters of this file, its changed cells, the held values and last
// the checksum. Parameters are written even at their default; cells only when they differ from the
// sheet.
std::vector<uint8_t> ScenarioParams::Write(ParamFile file) const {
    uint32_t count = 0;
    SaveByteWriter out;
    for (uint8_t b : kMagic) out.WriteUInt8(b);
    out.WriteUInt16(kVersion);
    out.WriteUInt8(static_cast<uint8_t>(file));
    const size_t countAt = out.Size();
    // A placeholder for the record count, which is known only after the loops; it sits at offset
    // 7.
    out.WriteUInt32(0);
    for (const Impl::Param& p : impl_->params) {
        if (p.file != file) continue;
        out.WriteText(p.name);
        WriteValue(out, p.value);
        ++count;
    }
    for (const Impl::Table& t : impl_->tables) {
        if (t.file != file) continue;
        const std::string prefix = std::string(t.live.BaseName()) + "[";
        for (const auto& [key, row] : t.live.Rows()) {
            const ParamRow* defaults = t.defaults.Find(key);
            for (const auto& [column, value] : row.Cells()) {
                // Null when the row or column is not in the sheet's copy; such a cell is written
                // whatever it holds.
                const ParamValue* sheet = defaults ? defaults->Find(column) : nullptr;
                if (sheet && *sheet == value) continue;
                out.WriteText(prefix + key + "]." + column);
                WriteValue(out, value);
                ++count;
            }
        }
    }
    for (const auto& [name, value] : impl_->Held(file)) {
        out.WriteText(name);
        WriteValue(out, value);
        ++count;
    }
    out.PatchUInt32(countAt, count);
    // Computed after the patch, since the checksum must cover the real count.
    out.WriteUInt32(SaveEnvelope::Crc32(out.Bytes()));
    return out.Take();
}

// Works in two stages: up to the check for leftover bytes it only decodes, and each return of
// false lies in that part. After it the data is applied, and a value that does not fit is held or
// skipped instead of failing the load.
bool ScenarioParams::Read(ParamFile file, const std::vector<uint8_t>& bytes, std::string& error) {
    const char* fileName = file == ParamFile::Default ? "Default" : "System";
    // 11 bytes of header and 4 of checksum, 15 in all, are the least; the fixed reads below rely
    // on it.
    if (bytes.size() < kParamsHeaderSize + 4) {
        error = "parameter data of " + std::to_string(bytes.size()) + " bytes is too short";
        return false;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        error = "not parameter data (wrong leading bytes)";
        return false;
    }
    const std::span<const uint8_t> all(bytes);
    SaveByteReader header(all.subspan(4));
    const uint16_t version = header.ReadUInt16();
    const uint8_t storedFile = header.ReadUInt8();
    const uint32_t count = header.ReadUInt32();
    if (version != kVersion && version != kVersionAllCells) {
        error = "parameter data version " + std::to_string(version) + " is not supported (" +
                std::to_string(kVersionAllCells) + " to " + std::to_string(kVersion) + " are)";
        return false;
    }
    const uint32_t storedCrc = SaveByteReader(all.last(4)).ReadUInt32();
    if (storedCrc != SaveEnvelope::Crc32(all.first(all.size() - 4))) {
        error = "parameter data is damaged (checksum mismatch)";
        return false;
    }
    if (storedFile != static_cast<uint8_t>(file)) {
        error = std::string("parameter data is not of the ") + fileName + " file";
        return false;
    }
    SaveByteReader reader(all.subspan(kParamsHeaderSize, all.size() - kParamsHeaderSize - 4));
    // Bounds the count before reserve sizes memory by it: 60 bytes of records can hold at most 10
    // of 6 bytes. Dividing avoids the overflow that count * kMinRecordSize could run into with a
    // 32-bit size_t.
    if (count > reader.Remaining() / kMinRecordSize) {
        error = "parameter data claims " + std::to_string(count) + " records, more than it holds";
        return false;
    }
    // Decode everything before touching the store, so a refusal changes nothing.
    std::vector<std::pair<std::string, ParamValue>> records;
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string where = "parameter data record " + std::to_string(i + 1);
        std::string name = reader.ReadText();
        const uint8_t type = reader.ReadUInt8();
        if (!reader.Ok()) {
            error = where + " is cut off";
            return false;
        }
        std::optional<ParamValue> value;
        switch (type) {
            case static_cast<uint8_t>(ParamType::Int): {
                const int32_t v = reader.ReadInt32();
                if (reader.Ok()) value = ParamValue(v);
                break;
            }
            case static_cast<uint8_t>(ParamType::Float): {
                const uint32_t bits = reader.ReadUInt32();
                if (!reader.Ok()) break;
                float f;
                std::memcpy(&f, &bits, sizeof f);
                // A NaN does not equal itself, so once loaded into a cell it would count as
                // changed at each Write.
                if (!std::isfinite(f)) {
                    error = where + " (" + Quoted(name) + ") holds a float that is not finite";
                    return false;
                }
                value = ParamValue(f);
                break;
            }
            case static_cast<uint8_t>(ParamType::Bool): {
                const uint8_t b = reader.ReadUInt8();
                if (!reader.Ok()) break;
                if (b > 1) {
                    error =
                        where + " (" + Quoted(name) + ") holds a boolean byte " + std::to_string(b);
                    return false;
                }
                value = ParamValue(b == 1);
                break;
            }
            case static_cast<uint8_t>(ParamType::String): {
                std::string s = reader.ReadText();
                if (reader.Ok()) value = ParamValue(std::move(s));
                break;
            }
            default:
                error = where + " (" + Quoted(name) + ") has unknown type " + std::to_string(type);
                return false;
        }
        if (!value) {
            error = where + " (" + Quoted(name) + ") is cut off";
            return false;
        }
        records.emplace_back(std::move(name), std::move(*value));
    }
    // Leftover bytes mean that the count and the records disagree, so the data is refused instead
    // of loaded in part.
    if (reader.Remaining() != 0) {
        error = "parameter data has " + std::to_string(reader.Remaining()) +
                " bytes after its last record";
        return false;
    }

    // A cell the data lacks is the sheet's.
    for (Impl::Table& t : impl_->tables)
        if (t.file == file) impl_->ResetTable(t);
    size_t skipped = 0;
    std::string firstSkipped;
    auto& held = impl_->Held(file);
    // The held set belongs to the data being read; values held from an earlier Read do not carry
    // over.
    held.clear();
    for (auto& [name, value] : records) {
        // A cell is told from a parameter by its bracket. Version 1 cells other than booleans are
        // not held either, so they cannot come back when their table is declared later.
        if (version == kVersionAllCells && !value.Is(ParamType::Bool) &&
            name.find('[') != std::string::npos)
            continue;
        ParamValue* target = impl_->Resolve(name, nullptr);
        if (!target) {
            // When a name occurs twice the later record wins, as it does for declared names.
            held.insert_or_assign(std::move(name), std::move(value));
            continue;
        }
        // The name is declared, but in the other file or with another type, for instance saved as
        // an integer and now a string. The saved value is dropped and only counted for the log.
        if (impl_->FileOf(name) != file || target->Type() != value.Type()) {
            if (skipped++ == 0) firstSkipped = name;
            continue;
        }
        *target = std::move(value);
    }
    if (!held.empty())
        engine::Log::Info(std::string("parameters of the ") + fileName + " file: kept " +
                          std::to_string(held.size()) + " saved values not declared (first " +
                          Quoted(held.begin()->first) + ") for a chapter that declares them later");
    if (skipped > 0)
        engine::Log::Info(std::string("parameters of the ") + fileName + " file: skipped " +
                          std::to_string(skipped) +
                          " saved values no longer declared with that type (first " +
                          Quoted(firstSkipped) + ")");
    return true;
}

void ScenarioParams::ResetToDefaults() {
    ResetToDefaults(ParamFile::Default);
    ResetToDefaults(ParamFile::System);
}

void ScenarioParams::ResetToDefaults(ParamFile file) {
    // Held values go too, so that a table declared afterwards starts from its sheet and not from
    // an earlier save.
    impl_->Held(file).clear();
    for (Impl::Param& p : impl_->params)
        if (p.file == file) p.value = p.defaultValue;
    for (Impl::Table& t : impl_->tables)
        if (t.file == file) impl_->ResetTable(t);
}

// The new listener takes the place of the old one, and an empty function turns notification off.
// When this is called from inside a listener, the change is stored for Set to install, and the
// last of several wins.
void ScenarioParams::OnWrite(
    std::function<void(std::string_view name, const ParamValue& value)> listener) {
    if (impl_->notifying > 0)
        impl_->pendingListener = std::move(listener);
    else
        impl_->listener = std::move(listener);
}

}  // namespace scenario
