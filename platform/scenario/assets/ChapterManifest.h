#pragma once
// The table of contents of one downloadable chapter: the JSON file at the chapter's URL,
// naming its sheets (relative to that URL) and the asset files it uses (below the asset
// root, with their package sizes when known).
//
//   {
//     "scenarioSheets": ["sheets/chapter1.csv"],
//     "parameterSheet": "sheets/params.csv",
//     "tableSheets": ["sheets/ShellTbl.csv", {"sheet": "sheets/PhotoTbl.csv", "file": "System"}],
//     "charactersSheet": "sheets/characters.csv",
//     "assets": ["Texture/Bg/Beach.png", {"path": "Texture/Bg/Night.png", "size": 48213}]
//   }
//
//   std::vector<std::string> errors;
//   auto m = scenario::ChapterManifest::Parse(text, url, errors);   // errors: "url: key: ..."
//
// Every path must be relative, use '/', and have no ".." step: a chapter must not reach
// outside its own folder or the asset root. A refused entry or an unknown key is an error
// and the rest is kept. A table sheet is named as in the data folder's manifest: its file
// name gives the table, "file" the save file that keeps it (Default when left out).
// Not supported: templates and scenes in a chapter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/sheets/Manifest.h"

namespace scenario {

struct ChapterAsset {
    std::string path;          // below the asset root
    uint64_t packageSize = 0;  // 0 when the manifest gives none
};

class ChapterManifest {
public:
    // Nullopt when the text is not a JSON object or names no usable scenario sheet.
    // `source` (the chapter URL) begins every error text.
    static std::optional<ChapterManifest> Parse(std::string_view json, std::string_view source,
                                                std::vector<std::string>& errors);

    std::vector<std::string> scenarioSheets;  // in play order
    std::string parameterSheet;               // empty when none
    std::vector<TableSheetEntry> tableSheets;
    std::string filesSheet;
    std::string layersSheet;
    std::string charactersSheet;
    std::string particlesSheet;
    std::vector<ChapterAsset> assets;
};

}  // namespace scenario
