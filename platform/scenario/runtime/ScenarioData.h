#pragma once
// Everything a data folder holds for the scenario engine, read in one go: the manifest,
// the scenario sheets in play order, the parameter sheet and the table sheets (as Sheets;
// the parameter store's loader types them), and the typed settings.
//
//   scenario::ScenarioData data = scenario::ScenarioData::Load("data");
//   for (const std::string& e : data.Errors()) engine::Log::Error(e);
//   for (const scenario::Sheet& sheet : data.ScenarioSheets()) parser.Build(sheet);
//   data.Settings().HasCharacter("Akari");
//   data = scenario::ScenarioData::Load("data", std::move(manifest));   // read by the host
//
// Loading never stops at the first problem: every error is collected as
// "file:line: message" (or "manifest.json: key: message" for the manifest), and what could
// be read is kept. A file the manifest names that is missing is an error naming the key and
// the path; so is a path that leads outside the folder through a link. Not supported:
// reloading in place (load again), reading chapters (their loader merges their sheets).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/sheets/Sheet.h"

namespace scenario {

struct TableSheet {
    Sheet sheet;
    ParamFile file = ParamFile::Default;
};

class ScenarioData {
public:
    static ScenarioData Load(const std::filesystem::path& folder);
    // With the folder's manifest read already (its errors are the reader's): not read again.
    static ScenarioData Load(const std::filesystem::path& folder, Manifest manifest);

    const std::filesystem::path& Folder() const { return folder_; }
    // Null when the manifest could not be read.
    const Manifest* GetManifest() const { return manifest_ ? &*manifest_ : nullptr; }

    const std::vector<Sheet>& ScenarioSheets() const { return scenarioSheets_; }
    // Null when the manifest names none or it could not be read.
    const Sheet* ParameterSheet() const { return parameterSheet_ ? &*parameterSheet_ : nullptr; }
    const std::vector<TableSheet>& TableSheets() const { return tableSheets_; }
    const SettingSheets& Settings() const { return settings_; }
    // Hand the sheets or settings over (the engine's boot); what is left here is empty.
    std::vector<Sheet> TakeScenarioSheets() { return std::move(scenarioSheets_); }
    SettingSheets TakeSettings() { return std::move(settings_); }

    std::filesystem::path TemplatesFolder() const;
    std::filesystem::path ScenesFolder() const;

    const std::vector<std::string>& Errors() const { return errors_; }
    bool Ok() const { return errors_.empty(); }

private:
    void ReadNamedFiles();
    std::optional<Sheet> ReadSheet(std::string_view key, const std::string& path);
    bool CheckFolder(std::string_view key, const std::string& path);
    bool Inside(const std::filesystem::path& full) const;

    std::filesystem::path folder_;
    std::optional<Manifest> manifest_;
    std::vector<Sheet> scenarioSheets_;
    std::optional<Sheet> parameterSheet_;
    std::vector<TableSheet> tableSheets_;
    SettingSheets settings_;
    std::vector<std::string> errors_;
};

}  // namespace scenario
