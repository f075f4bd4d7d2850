/*
 * Turns the manifest's JSON text into a Manifest, collecting problems in the caller's error list
 * instead of stopping at the first. Load reads the file and passes its text to Parse; Parse checks
 * the root, then hands one Reader and the half-built Manifest to a function for each larger
 * section. The paths of sheets and folders go through IsInsideDataFolder before they are stored. A
 * Manifest can come back together with errors, so a caller that cares must look at both.
 */
#include "platform/scenario/sheets/Manifest.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/engine/NameSuggestion.h"
#include "platform/scenario/params/ParamTable.h"

namespace scenario {

namespace {

using Json = nlohmann::json;

// Typed access to JSON values that reports into the caller's list, which must outlive the reader.
// The reading methods return true only when they have written `out`; false covers both an absent
// key and a refused value, and a default already in `out` then survives.
class Reader {
public:
    explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

    void Error(std::string_view key, std::string_view message) {
        errors_.push_back(std::string(Manifest::kFileName) + ": " + std::string(key) + ": " +
                          std::string(message));
    }

    // A text value; `out` is left as it is when the key is absent.
    bool Text(const Json& object, const char* key, std::string& out, bool required = false) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Error(key, "missing");
            return false;
        }
        // The type is tested first because nlohmann's get throws on a mismatch, and a bad manifest
        // should give an error text, not an exception.
        if (!it->is_string()) {
            Error(key, "must be a text");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    bool Path(const Json& object, const char* key, std::string& out, bool required = false,
              std::string_view shownKey = {}) {
        // Read into a local first, so a text that fails the path check never reaches `out`.
        std::string value;
        if (!Text(object, key, value, required)) return false;
        return CheckPath(shownKey.empty() ? std::string_view(key) : shownKey, value, out);
    }

    bool CheckPath(std::string_view key, const std::string& value, std::string& out) {
        if (!Manifest::IsInsideDataFolder(value)) {
            Error(key, "'" + value +
                           "' must be a relative path inside the data folder ('/' between "
                           "folders, no '..')");
            return false;
        }
        out = value;
        return true;
    }

    // Reports misspelled or unsupported keys, with a hint drawn from `known`. It does not stop the
    // load, so a key newly read by Parse or a section function must be added to its list too.
    void UnknownKeys(const Json& object, std::string_view where,
                     std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (std::string_view k : known) found = found || k == it.key();
            if (!found)
                Error(std::string(where) + it.key(),
                      "unknown key" + engine::NameSuggestion::Hint(
                                          it.key(), std::vector<std::string_view>(known)));
        }
    }

private:
    std::vector<std::string>& errors_;
};

// Optional section: an absent key leaves the list empty. An entry is either a plain path, which
// keeps the default file kind of TableSheetEntry, or an object that may choose the kind. A bad
// entry is reported under its zero-based index, such as tableSheets[2], and skipped.
void ReadTableSheets(const Json& root, Reader& r, Manifest& m) {
    auto it = root.find("tableSheets");
    if (it == root.end()) return;
    if (!it->is_array()) return r.Error("tableSheets", "must be a list");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& entry = (*it)[i];
        std::string key = "tableSheets[" + std::to_string(i) + "]";
        TableSheetEntry table;
        if (entry.is_string()) {
            if (!r.CheckPath(key, entry.get<std::string>(), table.sheet)) continue;
        } else if (entry.is_object()) {
            r.UnknownKeys(entry, key + ".", {"sheet", "file"});
            if (!r.Path(entry, "sheet", table.sheet, true, key + ".sheet")) continue;
            std::string file = "Default";
            // An absent "file" keeps "Default", while one that is present but not a text drops the
            // entry; the contains test tells these two apart, since Text returns false for both.
            if (entry.contains("file") && !r.Text(entry, "file", file)) continue;
            if (file == "System") {
                table.file = ParamFile::System;
            } else if (file != "Default") {
                r.Error(key + ".file", "'" + file + "' must be Default or System");
                continue;
            }
        } else {
            r.Error(key, "must be a path or {\"sheet\": ..., \"file\": ...}");
            continue;
        }
        // The table's name comes from the file name: "sheets/Item.csv" gives the stem "Item" and
        // so "Item{}", the form that ParamTable checks. The folder and the extension play no part.
        std::string tableName = std::filesystem::path(table.sheet).stem().string() + "{}";
        if (!ParamTable::IsTableName(tableName)) {
            r.Error(key, "'" + table.sheet + "' does not name a table");
            continue;
        }
        m.tableSheets.push_back(std::move(table));
    }
}

void ReadScenarioSheets(const Json& root, Reader& r, Manifest& m) {
    auto it = root.find("scenarioSheets");
    if (it == root.end()) return r.Error("scenarioSheets", "missing");
    if (!it->is_array() || it->empty())
        return r.Error("scenarioSheets", "must be a list of at least one sheet");
    for (size_t i = 0; i < it->size(); ++i) {
        std::string key = "scenarioSheets[" + std::to_string(i) + "]";
        const Json& entry = (*it)[i];
        if (!entry.is_string()) {
            r.Error(key, "must be a path");
            continue;
        }
        std::string path;
        if (!r.CheckPath(key, entry.get<std::string>(), path)) continue;
        bool twice = false;
        // Paths are compared as written, so only the same spelling counts as a repeat. The first
        // one keeps its place, and the list stays in the manifest's order.
        for (const std::string& earlier : m.scenarioSheets) twice = twice || earlier == path;
        if (twice) {
            r.Error(key, "'" + path + "' is listed twice");
            continue;
        }
        m.scenarioSheets.push_back(std::move(path));
    }
}

void ReadSettings(const Json& root, Reader& r, Manifest& m) {
    auto it = root.find("settings");
    if (it == root.end()) return;
    if (!it->is_object()) return r.Error("settings", "must be an object");
    r.UnknownKeys(*it, "settings.", {"files", "layers", "characters", "particles"});
    // The results are ignored on purpose: a missing key is fine, and a refused path is already
    // reported and leaves the field as it was.
    r.Path(*it, "files", m.filesSheet, false, "settings.files");
    r.Path(*it, "layers", m.layersSheet, false, "settings.layers");
    r.Path(*it, "characters", m.charactersSheet, false, "settings.characters");
    r.Path(*it, "particles", m.particlesSheet, false, "settings.particles");
}

}  // namespace

// A check on the text alone; the disk is not touched. Backslashes and colons are refused because
// Windows reads them as separators and drive marks, which the split at '/' below would not see. An
// empty path is refused too.
bool Manifest::IsInsideDataFolder(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Compares whole segments, so "a/../b" is refused at its second segment while "a..b/c" passes.
    // With "a/" the last round starts at the text's end, where substr is still valid and gives an
    // empty segment.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// Gives nullopt for a syntax error, for a root that is not an object, and when no scenario sheet
// was accepted. Other problems are added to `errors` and parsing goes on.
std::optional<Manifest> Manifest::Parse(std::string_view json, std::vector<std::string>& errors) {
    std::string syntaxError;
    std::optional<Json> parsed = engine::JsonText::Parse(json, kFileName, syntaxError);
    if (!parsed) {
        errors.push_back(syntaxError);
        return std::nullopt;
    }
    const Json& root = *parsed;
    if (!root.is_object()) {
        errors.push_back(std::string(kFileName) + ": not a JSON object");
        return std::nullopt;
    }
    Reader r(errors);
    r.UnknownKeys(
        root, "",
        {"title", "assetHost", "platform", "parameterSheet", "tableSheets", "scenarioSheets",
         "settings", "templates", "scenes", "startScene", "startLabel"});
    Manifest m;
    r.Text(root, "title", m.title);
    // An empty text is accepted here and for startScene below, but not for platform, where
    // IsInsideDataFolder refuses it.
    if (r.Text(root, "assetHost", m.assetHost) && !m.assetHost.empty() &&
        !m.assetHost.starts_with("https://") && !m.assetHost.starts_with("file:"))
        r.Error("assetHost", "'" + m.assetHost + "' must start with https:// or file:");
    if (r.Text(root, "platform", m.platform) && !IsInsideDataFolder(m.platform))
        r.Error("platform", "'" + m.platform + "' must be a folder name without '..'");
    r.Path(root, "parameterSheet", m.parameterSheet);
    ReadTableSheets(root, r, m);
    ReadScenarioSheets(root, r, m);
    ReadSettings(root, r, m);
    r.Path(root, "templates", m.templatesFolder);
    r.Path(root, "scenes", m.scenesFolder);
    if (r.Text(root, "startScene", m.startScene) && !m.startScene.empty() &&
        !IsInsideDataFolder(m.startScene))
        r.Error("startScene", "'" + m.startScene + "' must be a scene path without '..'");
    r.Text(root, "startLabel", m.startLabel);
    // Labels may be written with their leading star: "*Start" is stored as "Start". One star at
    // most is removed.
    if (m.startLabel.starts_with('*')) m.startLabel.erase(0, 1);
    // A refused entry is left out and the rest still loads; without a scenario sheet there
    // is nothing to play.
    if (m.scenarioSheets.empty()) return std::nullopt;
    return m;
}

std::optional<Manifest> Manifest::Load(const std::filesystem::path& dataFolder,
                                       std::vector<std::string>& errors) {
    // Binary mode hands Parse the file's bytes unchanged, with no line-end translation on Windows.
    std::ifstream in(dataFolder / kFileName, std::ios::binary);
    if (!in) {
        errors.push_back(std::string(kFileName) + ": cannot be read in " + dataFolder.string());
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, errors);
}

}  // namespace scenario
