#include "platform/scenario/runtime/ScenarioAssembly.h"

#include <system_error>
#include <utility>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/params/ParamSheetLoader.h"
#include "platform/scenario/runtime/ScenarioData.h"

namespace scenario {

namespace fs = std::filesystem;

ScenarioAssembly::ScenarioAssembly() = default;
ScenarioAssembly::~ScenarioAssembly() = default;
ScenarioAssembly::ScenarioAssembly(ScenarioAssembly&&) noexcept = default;
ScenarioAssembly& ScenarioAssembly::operator=(ScenarioAssembly&&) noexcept = default;

ScenarioAssembly ScenarioAssembly::Read(const fs::path& folder, std::string_view assetHost) {
    return From(ScenarioData::Load(folder), assetHost);
}

ScenarioAssembly ScenarioAssembly::Read(const fs::path& folder, Manifest manifest,
                                        std::string_view assetHost) {
    return From(ScenarioData::Load(folder, std::move(manifest)), assetHost);
}

ScenarioAssembly ScenarioAssembly::From(ScenarioData data, std::string_view assetHost) {
    ScenarioAssembly assembly;
    assembly.folder_ = data.Folder();
    assembly.errors_ = data.Errors();
    ParamSheetLoader loader;
    if (const Sheet* sheet = data.ParameterSheet()) loader.AddParameterSheet(*sheet);
    for (const TableSheet& table : data.TableSheets())
        loader.AddTableSheet(table.sheet, table.file);
    assembly.errors_.insert(assembly.errors_.end(), loader.Errors().begin(), loader.Errors().end());
    for (const std::string& error : assembly.errors_) engine::Log::Error(error);
    assembly.params_ = loader.Take();
    assembly.sheets_ = data.TakeScenarioSheets();
    assembly.settings_ = data.TakeSettings();
    if (const Manifest* manifest = data.GetManifest()) assembly.manifest_ = *manifest;

    const Manifest* manifest = assembly.GetManifest();
    std::string host(assetHost.empty() && manifest ? std::string_view(manifest->assetHost)
                                                   : assetHost);
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.starts_with("file:") && !host.starts_with("file://")) {
        std::error_code ec;
        fs::path dir = fs::absolute(assembly.folder_, ec) / host.substr(5);
        host = "file://" + fs::weakly_canonical(dir, ec).generic_string();
    }
    if (!host.empty())
        assembly.assetRoot_ = host + "/" + (manifest ? manifest->platform : std::string());
    assembly.assetHost_ = std::move(host);
    return assembly;
}

void ScenarioAssembly::MakeAssetServices(engine::World& world, engine::Database& db,
                                         const SettingSheets& settings) {
    chapters_.reset();  // before the files it loads through
    AssetFileSettings files;
    files.assetHost = assetHost_;
    files.dataFolder = folder_;
    // Cached files sit beside the database that records them, so the two never disagree.
    if (!db.Path().empty()) files.cacheFolder = db.Path().parent_path() / "AssetCache";
    files_ = std::make_unique<AssetFileManager>(world, db, std::move(files));
    chapters_ = std::make_unique<ChapterManager>(world, *files_, assetRoot_, settings);
}

std::unique_ptr<AssetFileManager> ScenarioAssembly::TakeFiles() {
    return std::move(files_);
}

std::unique_ptr<ChapterManager> ScenarioAssembly::TakeChapters() {
    return std::move(chapters_);
}

const std::string& ScenarioAssembly::StartLabel() const {
    static const std::string kNone;
    return manifest_ ? manifest_->startLabel : kNone;
}

}  // namespace scenario
