#pragma once
// The data folder's table of contents, read from data/manifest.json: which sheets hold the
// scenario, the parameters, the tables and the settings, where templates and scenes live,
// the asset host, and where the story starts.
//
//   std::vector<std::string> errors;
//   std::optional<scenario::Manifest> m = scenario::Manifest::Parse(jsonText, errors);
//   if (m) for (const std::string& sheet : m->scenarioSheets) ...
//
// Every path is relative to the data folder and must stay inside it: an absolute path, a
// ".." step or a backslash is refused with "manifest.json: <key>: ..." naming the key
// (e.g. "tableSheets[1].sheet"). Unknown keys are reported too, so that a misspelt key
// does not silently drop a sheet. Whether the named files exist is checked by
// ScenarioData, not here. Not supported: includes, several manifests, comments in JSON.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/params/ScenarioParams.h"

namespace scenario {

struct TableSheetEntry {
    std::string sheet;                    // "sheets/TipsTbl.csv" gives the table "TipsTbl{}"
    ParamFile file = ParamFile::Default;  // which save file keeps the table's values
};

class Manifest {
public:
    static constexpr std::string_view kFileName = "manifest.json";

    // Every problem found is appended to `errors`; a refused entry is left out and the rest
    // is kept. Nullopt when the text is not a JSON object or names no usable scenario sheet.
    static std::optional<Manifest> Parse(std::string_view json, std::vector<std::string>& errors);
    // Reads `dataFolder`/manifest.json.
    static std::optional<Manifest> Load(const std::filesystem::path& dataFolder,
                                        std::vector<std::string>& errors);

    // True when `path` is relative, non-empty, uses '/', and has no ".." step.
    static bool IsInsideDataFolder(std::string_view path);

    std::string title;
    std::string assetHost;             // https:// or file: base URL; empty = no downloads
    std::string platform = "Android";  // folder below the asset host
    std::string parameterSheet;        // empty = no parameters
    std::vector<TableSheetEntry> tableSheets;
    std::vector<std::string> scenarioSheets;  // in play order
    std::string filesSheet;                   // settings; empty when the manifest names none
    std::string layersSheet;
    std::string charactersSheet;
    std::string particlesSheet;
    std::string templatesFolder = "templates";
    std::string scenesFolder = "scenes";
    std::string startScene;
    std::string startLabel;  // empty = the first row of the first scenario sheet
};

}  // namespace scenario
