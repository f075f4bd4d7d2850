#include "platform/scenario/runtime/ScenarioAssembly.h"

#include <system_error>
#include <utility>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/params/ParamSheetLoader.h"
#include "platform/scenario/runtime/ScenarioData.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"
#include "platform/scenario/stage/SoundManager.h"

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

ScenarioSaves* ScenarioAssembly::FindSaves(const ScenarioEngine& engine, ScenarioSaves* current) {
    return current ? current : engine.GetWorld().FindObjectOfType<ScenarioSaves>(true);
}

engine::Database& ScenarioAssembly::ChooseDatabase(engine::Database* set,
                                                   const ScenarioSaves* saves,
                                                   std::unique_ptr<engine::Database>& owned) {
    if (engine::Database* db = set ? set : saves ? saves->Db() : nullptr) return *db;
    if (!owned) owned = std::make_unique<engine::Database>(engine::PersistentData::DatabasePath());
    return *owned;
}

ScenarioSaves& ScenarioAssembly::MakeSaves(ScenarioEngine& engine, ScenarioSaves* found,
                                           engine::Database& db) {
    ScenarioSaves* saves =
        found ? found : &engine.Owner().CreateChild("Saves").AddComponent<ScenarioSaves>();
    if (!saves->IsOpen()) saves->Open(engine, db);
    return *saves;
}

GraphicManager& ScenarioAssembly::MakeGraphics(ScenarioEngine& engine, AssetFileManager* files,
                                               const std::string& assetRoot,
                                               bool& assetPictures) const {
    if (GraphicManager* graphics = ScenarioServices::Graphics(engine)) return *graphics;
    if (GraphicManager* graphics = engine.GetWorld().FindObjectOfType<GraphicManager>(true))
        return *graphics;
    auto& graphics = engine.Owner().CreateChild("Graphics").AddComponent<GraphicManager>();
    assetPictures = files && !assetRoot.empty();
    graphics.SetPictureLoader(assetPictures ? GraphicManager::AssetPictures(*files, assetRoot)
                                            : GraphicManager::LocalPictures(folder_));
    return graphics;
}

SoundManager& ScenarioAssembly::MakeSound(ScenarioEngine& engine,
                                          std::unique_ptr<SoundPlayer> player) {
    SoundManager* sound = ScenarioServices::Sound(engine);
    if (!sound) sound = engine.GetWorld().FindObjectOfType<SoundManager>(true);
    if (sound) {
        if (player) sound->SetPlayer(std::move(player));
        return *sound;
    }
    // Sound goes to the recording player until a host gives a real one.
    if (!player) player = std::make_unique<RecordingSoundPlayer>(engine.GetWorld().Clock());
    return engine.Owner().CreateChild("Sound").AddComponent<SoundManager>(std::move(player));
}

const std::string& ScenarioAssembly::StartLabel() const {
    static const std::string kNone;
    return manifest_ ? manifest_->startLabel : kNone;
}

}  // namespace scenario
