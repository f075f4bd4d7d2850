#pragma once
// One downloaded chapter as the ChapterManager hands it over: its sheets, read and checked
// like those of the data folder, its typed settings, and the full paths of the asset files
// it uses. The scenario engine adds the sheets to its script, the settings to its own, and
// declares the parameters and tables of its parameter and table sheets.
//
//   manager.LoadChapter(url).Subscribe([](const std::shared_ptr<const scenario::Chapter>& c) {
//       for (const scenario::Sheet& sheet : c->scenarioSheets) ...
//   });
//
// A sheet's File() is its URL, so its row errors read "url:line: message".
#include <optional>
#include <string>
#include <vector>

#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

struct ChapterTableSheet {
    Sheet sheet;  // "TipsTbl" gives the table "TipsTbl{}"
    ParamFile file = ParamFile::Default;
};

struct Chapter {
    std::string url;
    std::vector<Sheet> scenarioSheets;  // in the manifest's order
    std::optional<Sheet> parameterSheet;
    std::vector<ChapterTableSheet> tableSheets;  // in the manifest's order
    std::optional<Sheet> filesSheet;
    std::optional<Sheet> layersSheet;
    std::optional<Sheet> charactersSheet;
    std::optional<Sheet> particlesSheet;
    // Read from the setting sheets above (only this chapter's).
    SettingSheets settings;
    // The asset files the manifest names, joined with the asset root.
    std::vector<std::string> assetFiles;
    // Rows dropped and manifest entries refused; what remains still loaded.
    std::vector<std::string> errors;
};

}  // namespace scenario
