/*
 * Turns a data folder into everything one boot needs, in two stages. Both Read overloads end in
 * From, which collects sheets, parameters, settings and errors and works out the asset host and
 * root. Assemble then uses those results on an engine, reusing what it or its world already has
 * and creating the rest. The finished set waits in services_ until TakeServices hands it over.
 */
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
    // The loader's errors join the data's before the logging loop, so both kinds are logged and
    // kept in errors_.
    assembly.errors_.insert(assembly.errors_.end(), loader.Errors().begin(), loader.Errors().end());
    for (const std::string& error : assembly.errors_) engine::Log::Error(error);
    assembly.params_ = loader.Take();
    assembly.sheets_ = data.TakeScenarioSheets();
    assembly.settings_ = data.TakeSettings();
    if (const Manifest* manifest = data.GetManifest()) assembly.manifest_ = *manifest;

    // Points at the assembly's own copy of the manifest, not at the one inside data.
    const Manifest* manifest = assembly.GetManifest();
    // A given host wins; the manifest's is used only when the argument is empty. With neither,
    // host stays empty and so does assetRoot_.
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

// The order matters: the database is settled first because the saves and the asset files are
// opened on it, and the files come before the graphics that may load through them.
void ScenarioAssembly::Assemble(ScenarioEngine& engine, engine::Database* db) {
    engine::World& world = engine.GetWorld();
    BootServices set;
    set.dataFolder_ = folder_;

    // The saves: the engine's from an earlier boot, else the scene's, else stock ones.
    ScenarioSaves* saves = engine.Saves();
    if (!saves) saves = world.FindObjectOfType<ScenarioSaves>(true);
    // Asking the saves first avoids opening a second database when theirs is already in use.
    if (!db && saves) db = saves->Db();
    if (!db) {
        set.ownedDb_ = std::make_unique<engine::Database>(engine::PersistentData::DatabasePath());
        db = set.ownedDb_.get();
    }
    set.db_ = db;
    if (!saves) saves = &engine.Owner().CreateChild("Saves").AddComponent<ScenarioSaves>();
    // Saves that are already open keep the database they have, even when the caller passed another
    // one.
    if (!saves->IsOpen()) saves->Open(engine, *db);
    set.saves_ = engine::Handle<ScenarioSaves>(saves);

    // A second boot keeps the loads and chapters it has.
    AssetFileManager* files = engine.Files();
    // When the engine has files, set.files_ stays null, and BootServices::Adopt then leaves the
    // present files and chapters in place.
    if (!files) {
        AssetFileSettings settings;
        settings.assetHost = assetHost_;
        settings.dataFolder = folder_;
        settings.transfer.caBundle = assetCaBundle_;
        // Cached files sit beside the database that records them, so the two never disagree.
        if (!db->Path().empty()) settings.cacheFolder = db->Path().parent_path() / "AssetCache";
        // The manager refers to the database and the chapters refer to the manager. Both live on
        // the heap behind unique_ptr, so moving the set later doesn't change their addresses.
        set.files_ = std::make_unique<AssetFileManager>(world, *db, std::move(settings));
        set.chapters_ = std::make_unique<ChapterManager>(world, *set.files_, assetRoot_, settings_);
        set.assetRoot_ = assetRoot_;
        files = set.files_.get();
    }

    GraphicManager* graphics = ScenarioServices::Graphics(engine);
    if (!graphics) graphics = world.FindObjectOfType<GraphicManager>(true);
    if (!graphics) {
        graphics = &engine.Owner().CreateChild("Graphics").AddComponent<GraphicManager>();
        // Set only for a manager made here. ReleaseAssetFiles checks the flag, so a graphic
        // manager found in the scene never has its picture loader replaced.
        set.assetPictures_ = !assetRoot_.empty();
        graphics->SetPictureLoader(set.assetPictures_
                                       ? GraphicManager::AssetPictures(*files, assetRoot_)
                                       : GraphicManager::LocalPictures(folder_));
    }
    set.graphics_ = engine::Handle<GraphicManager>(graphics);

    SoundManager* sound = ScenarioServices::Sound(engine);
    if (!sound) sound = world.FindObjectOfType<SoundManager>(true);
    // Sound goes to the recording player until a host gives a real one.
    if (!sound)
        sound = &engine.Owner().CreateChild("Sound").AddComponent<SoundManager>(
            std::make_unique<RecordingSoundPlayer>(world.Clock()));
    set.sound_ = engine::Handle<SoundManager>(sound);

    // Nothing reaches services_ until the whole set is built. The move assignment first tears down
    // any set still held from an earlier call.
    services_ = std::move(set);
    assembled_ = true;
}

// IsAssembled stays true afterwards: it tells that Assemble ran, not that the services are still
// here.
BootServices ScenarioAssembly::TakeServices() {
    return std::move(services_);
}

const std::string& ScenarioAssembly::StartLabel() const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string kNone;
    return manifest_ ? manifest_->startLabel : kNone;
}

}  // namespace scenario
