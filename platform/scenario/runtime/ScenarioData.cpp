/*
 * Reads a data folder into one object: the manifest first, then the sheets and folders it names.
 * Problems are added to errors_ and reading goes on, so the caller gets the good parts together
 * with the list of what failed. Paths are resolved against the data folder and must still lie
 * within it once links are followed.
 */
#include "platform/scenario/runtime/ScenarioData.h"

#include <algorithm>
#include <system_error>

#include "platform/scenario/sheets/CsvReader.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

std::string ManifestError(std::string_view key, std::string_view message) {
    return std::string(Manifest::kFileName) + ": " + std::string(key) + ": " + std::string(message);
}

}  // namespace

// Without a manifest nothing else is read, and the result holds just the folder and the errors.
ScenarioData ScenarioData::Load(const fs::path& folder) {
    ScenarioData data;
    data.folder_ = folder;
    data.manifest_ = Manifest::Load(folder, data.errors_);
    if (data.manifest_) data.ReadNamedFiles();
    return data;
}

ScenarioData ScenarioData::Load(const fs::path& folder, Manifest manifest) {
    ScenarioData data;
    data.folder_ = folder;
    data.manifest_ = std::move(manifest);
    data.ReadNamedFiles();
    return data;
}

void ScenarioData::ReadNamedFiles() {
    const Manifest& m = *manifest_;

    // The key carries the index, so the second sheet is reported as scenarioSheets[1]. A sheet
    // that cannot be read is left out and later ones move up, so positions here need not match the
    // manifest's.
    for (size_t i = 0; i < m.scenarioSheets.size(); ++i) {
        std::string key = "scenarioSheets[" + std::to_string(i) + "]";
        if (auto sheet = ReadSheet(key, m.scenarioSheets[i]))
            scenarioSheets_.push_back(std::move(*sheet));
    }
    if (!m.parameterSheet.empty()) parameterSheet_ = ReadSheet("parameterSheet", m.parameterSheet);
    for (size_t i = 0; i < m.tableSheets.size(); ++i) {
        std::string key = "tableSheets[" + std::to_string(i) + "]";
        if (auto sheet = ReadSheet(key, m.tableSheets[i].sheet))
            tableSheets_.push_back(TableSheet{std::move(*sheet), m.tableSheets[i].file});
    }

    // Ties a manifest key and path to the SettingSheets method that reads the sheet. The path is a
    // reference into the manifest, which outlives the loop.
    struct Setting {
        const char* key;
        const std::string& path;
        void (SettingSheets::*read)(const Sheet&, std::vector<std::string>&);
    };
    for (const Setting& s :
         {Setting{"settings.files", m.filesSheet, &SettingSheets::ReadFiles},
          Setting{"settings.layers", m.layersSheet, &SettingSheets::ReadLayers},
          Setting{"settings.characters", m.charactersSheet, &SettingSheets::ReadCharacters},
          Setting{"settings.particles", m.particlesSheet, &SettingSheets::ReadParticles}}) {
        if (s.path.empty()) continue;
        if (auto sheet = ReadSheet(s.key, s.path)) (settings_.*s.read)(*sheet, errors_);
    }

    CheckFolder("templates", m.templatesFolder);
    // The start scene is looked for only in a usable scenes folder, so a missing folder gives one
    // error and not two.
    if (CheckFolder("scenes", m.scenesFolder) && !m.startScene.empty()) {
        std::string scene = m.scenesFolder + "/" + m.startScene + ".json";
        std::error_code ec;
        if (!fs::is_regular_file(folder_ / scene, ec))
            errors_.push_back(ManifestError("startScene", "'" + scene + "' does not exist"));
    }
}

std::optional<Sheet> ScenarioData::ReadSheet(std::string_view key, const std::string& path) {
    fs::path full = folder_ / path;
    std::error_code ec;
    // Tested before Inside, because canonical fails on a missing file and the message would then
    // blame a link.
    if (!fs::is_regular_file(full, ec)) {
        errors_.push_back(ManifestError(key, "'" + path + "' does not exist"));
        return std::nullopt;
    }
    if (!Inside(full)) {
        errors_.push_back(ManifestError(key, "'" + path + "' leads outside the data folder"));
        return std::nullopt;
    }
    return CsvReader::ReadFile(full, path, errors_);
}

bool ScenarioData::CheckFolder(std::string_view key, const std::string& path) {
    fs::path full = folder_ / path;
    std::error_code ec;
    if (!fs::is_directory(full, ec)) {
        errors_.push_back(ManifestError(key, "folder '" + path + "' does not exist"));
        return false;
    }
    if (!Inside(full)) {
        errors_.push_back(ManifestError(key, "'" + path + "' leads outside the data folder"));
        return false;
    }
    return true;
}

// The manifest's paths are checked as text already; this catches a link inside the folder
// that points elsewhere.
bool ScenarioData::Inside(const fs::path& full) const {
    std::error_code ec;
    fs::path root = fs::canonical(folder_, ec);
    if (ec) return false;
    fs::path target = fs::canonical(full, ec);
    if (ec) return false;
    // Compares part by part and not as text: with root /a/data, /a/data/x.csv matches the whole
    // root, while /a/data2/x.csv differs at data2 and is refused.
    auto [rootEnd, targetIt] =
        std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end();
}

// Falls back to a fixed folder name, so a path comes back even after a failed load.
fs::path ScenarioData::TemplatesFolder() const {
    return folder_ / (manifest_ ? manifest_->templatesFolder : std::string("templates"));
}

fs::path ScenarioData::ScenesFolder() const {
    return folder_ / (manifest_ ? manifest_->scenesFolder : std::string("scenes"));
}

}  // namespace scenario
