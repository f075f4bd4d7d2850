/*
 * Turns the JSON text of a chapter manifest into a ChapterManifest, checking types and paths as it
 * reads. Parse settles the syntax and the root object first, since a failure in either ends it at
 * once, then hands the root to one ChapterReader. The reader appends to the caller's error list
 * and skips a bad entry instead of stopping, so a single pass can report several mistakes. A
 * result can therefore come back together with errors, and a caller needs to look at both.
 */
#include "platform/scenario/assets/ChapterManifest.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/scenario/params/ParamTable.h"
#include "platform/scenario/sheets/Manifest.h"

namespace scenario {

namespace {

using Json = nlohmann::json;

// Keeps a view of the source text and a reference to the error list, so it must not outlive
// either; Parse holds it as a local for one call.
class ChapterReader {
public:
    ChapterReader(std::string_view source, std::vector<std::string>& errors)
        : source_(source), errors_(errors) {}

    void Error(std::string_view key, std::string_view message) {
        errors_.push_back(std::string(source_) + ": " + std::string(key) + ": " +
                          std::string(message));
    }

    // Reports a refused path itself, so a caller only has to drop the value when this returns
    // false.
    bool CheckPath(std::string_view key, const std::string& value) {
        if (Manifest::IsInsideDataFolder(value)) return true;
        Error(key, "'" + value + "' must be a relative path ('/' between folders, no '..')");
        return false;
    }

    // Leaves `out` untouched when the key is absent or its value refused, so an empty field can
    // mean either; only the error list tells them apart.
    void Path(const Json& object, const char* key, std::string& out) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_string()) {
            Error(key, "must be a text");
            return;
        }
        std::string value = it->get<std::string>();
        if (CheckPath(key, value)) out = std::move(value);
    }

    // Unlike the lists read through ForEachItem, this one is required. When it is missing, two
    // errors result: the one here and Parse's own for having no scenario sheet.
    std::vector<std::string> Sheets(const Json& object) {
        std::vector<std::string> sheets;
        auto it = object.find("scenarioSheets");
        if (it == object.end()) {
            Error("scenarioSheets", "missing");
            return sheets;
        }
        if (!it->is_array()) {
            Error("scenarioSheets", "must be a list of paths");
            return sheets;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            // The index counts items as written, refused ones included, so a bad second item is
            // reported as scenarioSheets[1].
            const std::string key = "scenarioSheets[" + std::to_string(i) + "]";
            const Json& item = (*it)[i];
            if (!item.is_string()) {
                Error(key, "must be a text");
                continue;
            }
            std::string value = item.get<std::string>();
            if (CheckPath(key, value)) sheets.push_back(std::move(value));
        }
        return sheets;
    }

    // `each(key, item)` for every item of the list `name`, when the object has that list.
    template <typename F>
    void ForEachItem(const Json& object, const char* name, F each) {
        auto it = object.find(name);
        if (it == object.end()) return;
        if (!it->is_array()) {
            Error(name, "must be a list");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i)
            each(std::string(name) + "[" + std::to_string(i) + "]", (*it)[i]);
    }

    std::vector<ChapterAsset> Assets(const Json& object) {
        std::vector<ChapterAsset> assets;
        // A return inside the lambda ends only the current item, so `return Error(...)` skips that
        // asset and the loop goes on.
        ForEachItem(object, "assets", [&](const std::string& key, const Json& item) {
            ChapterAsset asset;
            if (item.is_string()) {
                asset.path = item.get<std::string>();
            } else if (item.is_object() && item.contains("path") && item["path"].is_string()) {
                asset.path = item["path"].get<std::string>();
                if (auto size = item.find("size"); size != item.end()) {
                    // The JSON library stores whole numbers without a minus sign as unsigned, so
                    // 48213 passes while -1, 1.5 and a quoted number are refused, and the asset is
                    // dropped with its size.
                    if (!size->is_number_unsigned())
                        return Error(key + ".size", "must be a whole number of bytes");
                    asset.packageSize = size->get<uint64_t>();
                }
            } else {
                return Error(key, "must be a path or {\"path\": ..., \"size\": ...}");
            }
            if (CheckPath(key, asset.path)) assets.push_back(std::move(asset));
        });
        return assets;
    }

    std::vector<TableSheetEntry> TableSheets(const Json& object) {
        std::vector<TableSheetEntry> tables;
        ForEachItem(object, "tableSheets", [&](const std::string& key, const Json& item) {
            TableSheetEntry table;
            // Stays Default for a plain path or an object without "file", so both forms go through
            // the same checks below.
            std::string file = "Default";
            if (item.is_string()) {
                table.sheet = item.get<std::string>();
            } else if (item.is_object() && item.contains("sheet") && item["sheet"].is_string()) {
                table.sheet = item["sheet"].get<std::string>();
                if (auto f = item.find("file"); f != item.end()) {
                    if (!f->is_string()) return Error(key + ".file", "must be Default or System");
                    file = f->get<std::string>();
                }
                // An unknown key is reported but the table can still be kept, whereas a bad "file"
                // value drops the entry.
                for (auto k = item.begin(); k != item.end(); ++k)
                    if (k.key() != "sheet" && k.key() != "file")
                        Error(key + "." + k.key(), "unknown key");
            } else {
                return Error(key, "must be a path or {\"sheet\": ..., \"file\": ...}");
            }
            if (file == "System")
                table.file = ParamFile::System;
            else if (file != "Default")
                return Error(key + ".file", "'" + file + "' must be Default or System");
            if (!CheckPath(key, table.sheet)) return;
            const std::string name = std::filesystem::path(table.sheet).stem().string() + "{}";
            if (!ParamTable::IsTableName(name))
                return Error(key, "'" + table.sheet + "' does not name a table");
            tables.push_back(std::move(table));
        });
        return tables;
    }

    // Only reports. A key that Parse starts to read must also join the list passed there, or
    // manifests using it get an error.
    void UnknownKeys(const Json& object, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Error(it.key(), "unknown key");
    }

private:
    std::string_view source_;
    std::vector<std::string>& errors_;
};

}  // namespace

std::optional<ChapterManifest> ChapterManifest::Parse(std::string_view json,
                                                      std::string_view source,
                                                      std::vector<std::string>& errors) {
    std::string syntaxError;
    const std::optional<Json> parsed = engine::JsonText::Parse(json, source, syntaxError);
    if (!parsed) {
        errors.push_back(syntaxError);
        return std::nullopt;
    }
    const Json& root = *parsed;
    if (!root.is_object()) {
        errors.push_back(std::string(source) + ": not a JSON object");
        return std::nullopt;
    }
    ChapterReader reader(source, errors);
    reader.UnknownKeys(root, {"scenarioSheets", "parameterSheet", "tableSheets", "filesSheet",
                              "layersSheet", "charactersSheet", "particlesSheet", "assets"});
    ChapterManifest m;
    m.scenarioSheets = reader.Sheets(root);
    reader.Path(root, "parameterSheet", m.parameterSheet);
    m.tableSheets = reader.TableSheets(root);
    reader.Path(root, "filesSheet", m.filesSheet);
    reader.Path(root, "layersSheet", m.layersSheet);
    reader.Path(root, "charactersSheet", m.charactersSheet);
    reader.Path(root, "particlesSheet", m.particlesSheet);
    m.assets = reader.Assets(root);
    // Refused entries never reached the list, so a manifest whose only sheet is ../a.csv ends here
    // with two errors, one for the path and this one.
    if (m.scenarioSheets.empty()) {
        errors.push_back(std::string(source) + ": names no scenario sheet");
        return std::nullopt;
    }
    return m;
}

}  // namespace scenario
