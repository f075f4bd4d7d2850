#pragma once
// The setting sheets of a data folder, typed: pictures by label and pattern (files), the
// graphic layers, the characters with their display names, and the particle effects. The
// parser, the graphic manager and `novel lint` ask these whether a label exists and what
// it shows.
//
//   scenario::SettingSheets settings;
//   settings.ReadCharacters(characterSheet, errors);
//   settings.HasCharacter("Akari");                    // a character line may name her
//   settings.Character("Akari", "Smile")->fileName;    // "Chara/Akari/Smile.png"
//   settings.DisplayName("Akari");                     // "あかり", shown in the name box
//   settings.DefaultLayer(scenario::LayerType::Bg);    // the Bg layer of the lowest order
//
// One label may have several pictures, one per pattern; the row with an empty pattern (or
// else the label's first row) is the label's default picture. A bad row is reported as
// "file:line: message" and skipped; the other rows still count. Reading a second sheet of
// the same kind adds to the first (chapters bring their own). File names are paths below
// the asset root and never leave it. Lookups are by exact text; none allocates.
// Not supported: removing settings, layers nested in other layers.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

enum class LayerType { Bg, Character, Sprite };

std::string_view LayerTypeName(LayerType type);

struct FileSetting {
    std::string label;
    std::string pattern;   // empty = the label's default picture
    std::string fileName;  // below the asset root
    int line = 0;
};

struct LayerSetting {
    std::string name;
    LayerType type = LayerType::Bg;
    int order = 0;  // lower draws first (further back)
    float x = 0, y = 0;
    float width = 0, height = 0;  // 0 = the whole screen
    int line = 0;
};

struct CharacterSetting {
    std::string label;
    std::string pattern;   // empty = the default pose
    std::string fileName;  // below the asset root; may be empty for a name-only speaker
    std::string displayName;
    int line = 0;
};

struct ParticleSetting {
    std::string label;
    std::string templatePath;  // a template resource ("Particles/Sakura")
    int line = 0;
};

class SettingSheets {
public:
    // Columns: Label, Pattern, FileName.
    void ReadFiles(const Sheet& sheet, std::vector<std::string>& errors);
    // Columns: Name, Type (Bg, Character, Sprite), Order, and optional X, Y, Width, Height.
    void ReadLayers(const Sheet& sheet, std::vector<std::string>& errors);
    // Columns: Label, Pattern, FileName, DisplayName.
    void ReadCharacters(const Sheet& sheet, std::vector<std::string>& errors);
    // Columns: Label, Template.
    void ReadParticles(const Sheet& sheet, std::vector<std::string>& errors);

    bool HasFile(std::string_view label) const;
    // The picture of `label` in `pattern`; an empty pattern gives the default picture.
    // Null when there is no such label or the label has no such pattern.
    const FileSetting* Graphic(std::string_view label, std::string_view pattern = {}) const;

    bool HasLayer(std::string_view name) const;
    bool HasLayer(std::string_view name, LayerType type) const;
    const LayerSetting* FindLayer(std::string_view name) const;
    // The layer of `type` with the lowest order (the first authored among equals).
    const LayerSetting* DefaultLayer(LayerType type) const;

    bool HasCharacter(std::string_view label) const;
    const CharacterSetting* Character(std::string_view label, std::string_view pattern = {}) const;
    // The first non-empty DisplayName among the label's rows, else the label itself; empty
    // for an unknown label.
    std::string_view DisplayName(std::string_view label) const;

    const ParticleSetting* Particle(std::string_view label) const;

    // A name of a setting sheet skipped for a fault of its header (reported there): the rows
    // naming it are not reported again. When the skipped sheet's name column cannot be told
    // at all, every name of that kind counts as one.
    bool FileWasRefused(std::string_view label) const;
    bool LayerWasRefused(std::string_view name) const;
    bool CharacterWasRefused(std::string_view label) const;
    bool ParticleWasRefused(std::string_view label) const;
    // A layer sheet was skipped: the default layer of a type may have been among its rows.
    bool LayersWereRefused() const { return refusedLayers_.skipped; }

    // In authored order.
    const std::vector<FileSetting>& Files() const { return files_; }
    const std::vector<LayerSetting>& Layers() const { return layers_; }
    const std::vector<CharacterSetting>& Characters() const { return characters_; }
    const std::vector<ParticleSetting>& Particles() const { return particles_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Label to the indices of its rows, the default first.
    using Index = std::unordered_map<std::string, std::vector<size_t>, Hash, std::equal_to<>>;

    struct RefusedNames {
        std::unordered_set<std::string, Hash, std::equal_to<>> names;
        bool skipped = false;  // a sheet of this kind was skipped
        bool all = false;      // ... and its names could not be read
        void Add(const Sheet& sheet, std::optional<size_t> nameColumn);
        bool Covers(std::string_view name) const { return all || names.contains(name); }
    };

    template <typename T>
    static const T* ByPattern(const std::vector<T>& items, const Index& index,
                              std::string_view label, std::string_view pattern);

    std::vector<FileSetting> files_;
    std::vector<LayerSetting> layers_;
    std::vector<CharacterSetting> characters_;
    std::vector<ParticleSetting> particles_;
    Index fileIndex_;
    Index layerIndex_;
    Index characterIndex_;
    Index particleIndex_;
    RefusedNames refusedFiles_;
    RefusedNames refusedLayers_;
    RefusedNames refusedCharacters_;
    RefusedNames refusedParticles_;
};

}  // namespace scenario
