/*
 * Turns setting sheets into typed rows, kept in one vector per kind beside a hash index from label
 * to row positions. Each reader resolves its columns through FindColumns first: a fault in a
 * required column skips the sheet and stores its names as refused, otherwise rows are checked
 * singly and a bad one is reported and passed over. Reading again appends to the same vectors, so
 * a pointer returned by a lookup holds only until the next read of that kind. The index stores
 * positions, which survive that growth.
 */
#include "platform/scenario/sheets/SettingSheets.h"

#include "platform/scenario/sheets/TextUtil.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/sheets/SheetHeader.h"

namespace scenario {

namespace {

// Matches against LayerTypeName without regard to ASCII case, so "bg" reads as Bg. A new LayerType
// has to join this list before a sheet can use it.
std::optional<LayerType> ParseLayerType(std::string_view text) {
    for (LayerType t : {LayerType::Bg, LayerType::Character, LayerType::Sprite})
        if (EqualsIgnoreAsciiCase(text, LayerTypeName(t))) return t;
    return std::nullopt;
}

// The columns a setting sheet needs, looked up once; a sheet without one is skipped whole. A
// misspelled optional column is reported and the sheet read without it.
bool FindColumns(const Sheet& sheet, std::initializer_list<std::string_view> names,
                 std::vector<std::optional<size_t>>& columns, std::vector<std::string>& errors,
                 std::initializer_list<std::string_view> optional = {}) {
    const std::vector<SheetHeader::Fault> faults = SheetHeader::Check(sheet, names, optional);
    // One faulty required column decides the wording for all faults of the sheet, those of
    // optional columns included, since nothing of it is read then.
    const bool skipped = SheetHeader::AnyRequired(faults);
    for (const SheetHeader::Fault& fault : faults)
        errors.push_back(sheet.ErrorAt(
            1, fault.text + (skipped ? "; the sheet is skipped" : "; the column is not read")));
    // `columns` gains one entry per name, in the order of `names`, even when the sheet is skipped.
    // The readers rely on this: they index the result by position and hand c[0] to
    // RefusedNames::Add after a failure.
    for (std::string_view name : names) {
        columns.push_back(sheet.Column(name));
        // A skipped sheet's names are still read from a misspelled column, for the checks
        // that would otherwise report every row naming one.
        for (const SheetHeader::Fault& fault : faults)
            if (!columns.back() && fault.name == name) columns.back() = fault.cell;
    }
    return !skipped;
}

// A row too short to reach the column reads as empty text, so it fails here like a blank cell.
bool Required(const Sheet& sheet, const SheetRow& row, std::optional<size_t> column,
              std::string_view name, std::vector<std::string>& errors) {
    if (!row.Cell(column).empty()) return true;
    errors.push_back(sheet.ErrorAt(row.line, std::string(name) + " is empty"));
    return false;
}

// An empty value is refused too, so callers test for emptiness first, either to give the plainer
// "is empty" message or to let the cell stay blank.
bool AssetPath(const Sheet& sheet, const SheetRow& row, std::string_view column,
               std::string_view value, std::vector<std::string>& errors) {
    if (Manifest::IsInsideDataFolder(value)) return true;
    errors.push_back(sheet.ErrorAt(row.line, std::string(column) + " '" + std::string(value) +
                                                 "' must be a relative path ('/' between "
                                                 "folders, no '..')"));
    return false;
}

// Accepts a cell only if from_chars consumes all of it: "12px" stops at 'p' and "1.5" for an int
// stops at '.', so both are refused, as is a value out of T's range. `out` is written only on
// success and otherwise keeps what the caller put there.
template <typename T>
bool Number(const Sheet& sheet, const SheetRow& row, std::optional<size_t> column,
            std::string_view name, T& out, std::vector<std::string>& errors) {
    std::string_view text = row.Cell(column);
    if (text.empty()) return true;  // optional: keeps the default
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool finite = true;
    // from_chars reads "nan" and "inf" as floating-point values; a NaN would also slip through the
    // later test for negative sizes, because comparing it with 0 is false.
    if constexpr (std::is_floating_point_v<T>) finite = std::isfinite(value);
    if (ec != std::errc() || end != text.data() + text.size() || !finite) {
        errors.push_back(sheet.ErrorAt(
            row.line, std::string(name) + " '" + std::string(text) + "' is not a number"));
        return false;
    }
    out = value;
    return true;
}

}  // namespace

// These names are also the spellings ParseLayerType accepts, so changing one changes what a layer
// sheet may contain.
std::string_view LayerTypeName(LayerType type) {
    switch (type) {
        case LayerType::Bg:
            return "Bg";
        case LayerType::Character:
            return "Character";
        case LayerType::Sprite:
            return "Sprite";
    }
    return "?";
}

// An empty pattern takes the front of the label's list, which is the default row if there is one
// and else the first row authored. A pattern that is asked for but absent gives null and does not
// fall back to the default. front() is valid because a label enters the index only together with a
// row.
template <typename T>
const T* SettingSheets::ByPattern(const std::vector<T>& items, const Index& index,
                                  std::string_view label, std::string_view pattern) {
    auto it = index.find(label);
    if (it == index.end()) return nullptr;
    if (pattern.empty()) return &items[it->second.front()];
    for (size_t i : it->second)
        if (items[i].pattern == pattern) return &items[i];
    return nullptr;
}

namespace {

// Adds row `index` under its label and tells whether the label already had the pattern.
template <typename T, typename Index>
const T* AddByPattern(const std::vector<T>& items, Index& index, size_t added) {
    // The item must already be stored in `items`. Patterns "Smile", "Angry" and "" at positions 0,
    // 1 and 2 give the list {2, 0, 1}. For a duplicate the index stays as it was and the earlier
    // row is returned, so the caller has to take the new item off again.
    const T& item = items[added];
    std::vector<size_t>& rows = index[item.label];
    for (size_t i : rows)
        if (items[i].pattern == item.pattern) return &items[i];
    // The default picture goes first so that an empty pattern finds it at once.
    if (item.pattern.empty())
        rows.insert(rows.begin(), added);
    else
        rows.push_back(added);
    return nullptr;
}

// An empty pattern is left out of the text, which lets layers and particles, having no patterns,
// share this with files and characters.
std::string Twice(std::string_view what, std::string_view label, std::string_view pattern,
                  int firstLine) {
    std::string s = std::string(what) + " '" + std::string(label) + "'";
    if (!pattern.empty()) s += " pattern '" + std::string(pattern) + "'";
    return s + " is defined twice (first on line " + std::to_string(firstLine) + ")";
}

}  // namespace

void SettingSheets::ReadFiles(const Sheet& sheet, std::vector<std::string>& errors) {
    std::vector<std::optional<size_t>> c;
    if (!FindColumns(sheet, {"Label", "Pattern", "FileName"}, c, errors)) {
        refusedFiles_.Add(sheet, c[0]);
        return;
    }
    for (const SheetRow& row : sheet.Rows()) {
        // The checks stop at the first failure, so a row yields one message, and an empty FileName
        // never reaches the path check.
        if (!Required(sheet, row, c[0], "Label", errors) ||
            !Required(sheet, row, c[2], "FileName", errors) ||
            !AssetPath(sheet, row, "FileName", row.Cell(c[2]), errors))
            continue;
        files_.push_back(FileSetting{std::string(row.Cell(c[0])), std::string(row.Cell(c[1])),
                                     std::string(row.Cell(c[2])), row.line});
        if (const FileSetting* first = AddByPattern(files_, fileIndex_, files_.size() - 1)) {
            errors.push_back(
                sheet.ErrorAt(row.line, Twice("file", first->label, first->pattern, first->line)));
            // The index never received this position, so removing the last item keeps the two in
            // step. The message is built before this, while both rows still exist.
            files_.pop_back();
        }
    }
}

void SettingSheets::ReadLayers(const Sheet& sheet, std::vector<std::string>& errors) {
    std::vector<std::optional<size_t>> c;
    if (!FindColumns(sheet, {"Name", "Type", "Order"}, c, errors, {"X", "Y", "Width", "Height"})) {
        refusedLayers_.Add(sheet, c[0]);
        return;
    }
    // Without one of these columns the lookup is empty, its cells read as empty text, and Number
    // leaves the field at its default of 0.
    auto x = sheet.Column("X"), y = sheet.Column("Y");
    auto width = sheet.Column("Width"), height = sheet.Column("Height");
    for (const SheetRow& row : sheet.Rows()) {
        if (!Required(sheet, row, c[0], "Name", errors)) continue;
        LayerSetting layer;
        layer.name = row.Cell(c[0]);
        layer.line = row.line;
        std::optional<LayerType> type = ParseLayerType(row.Cell(c[1]));
        if (!type) {
            errors.push_back(sheet.ErrorAt(row.line, "Type '" + std::string(row.Cell(c[1])) +
                                                         "' must be Bg, Character or Sprite"));
            continue;
        }
        layer.type = *type;
        if (!Number(sheet, row, c[2], "Order", layer.order, errors) ||
            !Number(sheet, row, x, "X", layer.x, errors) ||
            !Number(sheet, row, y, "Y", layer.y, errors) ||
            !Number(sheet, row, width, "Width", layer.width, errors) ||
            !Number(sheet, row, height, "Height", layer.height, errors))
            continue;
        if (layer.width < 0 || layer.height < 0) {
            errors.push_back(sheet.ErrorAt(row.line, "Width and Height must not be negative"));
            continue;
        }
        // A layer name is unique across all layer sheets read so far, whatever its type; the first
        // one stays.
        if (const LayerSetting* first = FindLayer(layer.name)) {
            errors.push_back(sheet.ErrorAt(row.line, Twice("layer", layer.name, {}, first->line)));
            continue;
        }
        // size() is the position the next line fills. The index must be updated first, because the
        // move empties layer.name.
        layerIndex_[layer.name].push_back(layers_.size());
        layers_.push_back(std::move(layer));
    }
}

void SettingSheets::ReadCharacters(const Sheet& sheet, std::vector<std::string>& errors) {
    std::vector<std::optional<size_t>> c;
    if (!FindColumns(sheet, {"Label", "Pattern", "FileName", "DisplayName"}, c, errors)) {
        refusedCharacters_.Add(sheet, c[0]);
        return;
    }
    for (const SheetRow& row : sheet.Rows()) {
        if (!Required(sheet, row, c[0], "Label", errors)) continue;
        std::string_view file = row.Cell(c[2]);
        // An empty FileName is allowed here, for a speaker with a name and no picture; only a
        // written path is checked.
        if (!file.empty() && !AssetPath(sheet, row, "FileName", file, errors)) continue;
        characters_.push_back(CharacterSetting{std::string(row.Cell(c[0])),
                                               std::string(row.Cell(c[1])), std::string(file),
                                               std::string(row.Cell(c[3])), row.line});
        if (const CharacterSetting* first =
                AddByPattern(characters_, characterIndex_, characters_.size() - 1)) {
            errors.push_back(sheet.ErrorAt(
                row.line, Twice("character", first->label, first->pattern, first->line)));
            characters_.pop_back();
        }
    }
}

void SettingSheets::ReadParticles(const Sheet& sheet, std::vector<std::string>& errors) {
    std::vector<std::optional<size_t>> c;
    if (!FindColumns(sheet, {"Label", "Template"}, c, errors)) {
        refusedParticles_.Add(sheet, c[0]);
        return;
    }
    for (const SheetRow& row : sheet.Rows()) {
        if (!Required(sheet, row, c[0], "Label", errors) ||
            !Required(sheet, row, c[1], "Template", errors) ||
            !AssetPath(sheet, row, "Template", row.Cell(c[1]), errors))
            continue;
        std::string_view label = row.Cell(c[0]);
        // Labels are unique here, so the test runs before anything is stored and no item has to be
        // taken back.
        if (const ParticleSetting* first = Particle(label)) {
            errors.push_back(sheet.ErrorAt(row.line, Twice("particle", label, {}, first->line)));
            continue;
        }
        particleIndex_[std::string(label)].push_back(particles_.size());
        particles_.push_back(
            ParticleSetting{std::string(label), std::string(row.Cell(c[1])), row.line});
    }
}

bool SettingSheets::HasFile(std::string_view label) const {
    return fileIndex_.contains(label);
}

const FileSetting* SettingSheets::Graphic(std::string_view label, std::string_view pattern) const {
    return ByPattern(files_, fileIndex_, label, pattern);
}

bool SettingSheets::HasLayer(std::string_view name) const {
    return FindLayer(name) != nullptr;
}

// False for an unknown name as well as for a layer of another type.
bool SettingSheets::HasLayer(std::string_view name, LayerType type) const {
    const LayerSetting* layer = FindLayer(name);
    return layer && layer->type == type;
}

const LayerSetting* SettingSheets::FindLayer(std::string_view name) const {
    auto it = layerIndex_.find(name);
    return it == layerIndex_.end() ? nullptr : &layers_[it->second.front()];
}

// The strict comparison keeps the earlier layer on a tie: orders 5, 2, 2 give the second layer.
// Null when no layer has the type.
const LayerSetting* SettingSheets::DefaultLayer(LayerType type) const {
    const LayerSetting* best = nullptr;
    for (const LayerSetting& layer : layers_)
        if (layer.type == type && (!best || layer.order < best->order)) best = &layer;
    return best;
}

bool SettingSheets::HasCharacter(std::string_view label) const {
    return characterIndex_.contains(label);
}

// Runs once per skipped sheet and accumulates: names are copied, so they outlive the sheet, and
// once `all` is set every later Covers call answers true.
void SettingSheets::RefusedNames::Add(const Sheet& sheet, std::optional<size_t> nameColumn) {
    skipped = true;
    if (!nameColumn) {
        all = true;
        return;
    }
    for (const SheetRow& row : sheet.Rows())
        if (!row.Cell(nameColumn).empty()) names.emplace(row.Cell(nameColumn));
}

// True only means that a skipped sheet may have held the label. Another sheet can still define it,
// so this does not replace HasFile.
bool SettingSheets::FileWasRefused(std::string_view label) const {
    return refusedFiles_.Covers(label);
}

bool SettingSheets::LayerWasRefused(std::string_view name) const {
    return refusedLayers_.Covers(name);
}

bool SettingSheets::CharacterWasRefused(std::string_view label) const {
    return refusedCharacters_.Covers(label);
}

bool SettingSheets::ParticleWasRefused(std::string_view label) const {
    return refusedParticles_.Covers(label);
}

const CharacterSetting* SettingSheets::Character(std::string_view label,
                                                 std::string_view pattern) const {
    return ByPattern(characters_, characterIndex_, label, pattern);
}

// The returned view points into the stored row or the index key, so it must not be kept across
// another ReadCharacters.
std::string_view SettingSheets::DisplayName(std::string_view label) const {
    auto it = characterIndex_.find(label);
    if (it == characterIndex_.end()) return {};
    // The index keeps the default first; the first name written in authored order wins.
    const CharacterSetting* first = nullptr;
    size_t firstIndex = 0;
    for (size_t i : it->second) {
        // The list may start with a later row, so positions are compared. With "Smile" named "A"
        // at 0 and the default named "B" at 1, the list is {1, 0}: "B" is taken first, then
        // replaced by "A".
        if (characters_[i].displayName.empty() || (first && i > firstIndex)) continue;
        first = &characters_[i];
        firstIndex = i;
    }
    return first ? std::string_view(first->displayName) : std::string_view(it->first);
}

const ParticleSetting* SettingSheets::Particle(std::string_view label) const {
    auto it = particleIndex_.find(label);
    return it == particleIndex_.end() ? nullptr : &particles_[it->second.front()];
}

}  // namespace scenario
