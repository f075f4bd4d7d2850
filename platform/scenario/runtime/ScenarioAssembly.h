#pragma once
// What one boot of the scenario engine from a data folder is made of, read once: the
// manifest, the scenario sheets, the parameters (built from the parameter and table sheets),
// the settings, every error found, and where asset files come from; on a database, the asset
// file manager and the chapter manager of the boot. ScenarioEngine::Boot takes it over; the
// engine then reads nothing of the folder itself.
//
//   engine.Boot(scenario::ScenarioAssembly::Read("data"));
//   // a host that has read the manifest already hands it in, so it is read once per boot
//   engine.Boot(scenario::ScenarioAssembly::Read("data", std::move(manifest), "file:assets"));
//   assembly.MakeAssetServices(world, db, settings);   // what the engine's boot does
//   std::unique_ptr<scenario::AssetFileManager> files = assembly.TakeFiles();
//
// It also decides what the engine's boot runs with, so the engine only plays: the database
// (ChooseDatabase), the saves (FindSaves, MakeSaves) and the graphic and sound managers
// (MakeGraphics, MakeSound), each the scene's when it brought one, else a stock one.
//   engine::Database& db = ScenarioAssembly::ChooseDatabase(set, found, ownedDb);
//   ScenarioSaves& saves = ScenarioAssembly::MakeSaves(engine, found, db);
//
// Read logs every error as "file:line: message" and keeps what could be read, so a broken
// sheet never stops the game. The asset host is the one given, else the manifest's, without
// a trailing '/'; "file:assets" (no "//") names a folder of the data folder and becomes that
// folder's absolute file URL, as loads want. Not supported: reading again in place (read a
// new one), chapters (ChapterManager reads those).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/sheets/Sheet.h"

namespace engine {
class Database;
class World;
}  // namespace engine

namespace scenario {

class AssetFileManager;
class ChapterManager;
class GraphicManager;
class ScenarioData;
class ScenarioEngine;
class ScenarioSaves;
class SoundManager;
class SoundPlayer;

class ScenarioAssembly {
public:
    ScenarioAssembly();
    ~ScenarioAssembly();
    ScenarioAssembly(ScenarioAssembly&&) noexcept;
    ScenarioAssembly& operator=(ScenarioAssembly&&) noexcept;

    // `assetHost` replaces the manifest's when not empty.
    static ScenarioAssembly Read(const std::filesystem::path& folder,
                                 std::string_view assetHost = {});
    // With the manifest read by the caller, who has logged its errors.
    static ScenarioAssembly Read(const std::filesystem::path& folder, Manifest manifest,
                                 std::string_view assetHost = {});

    const std::filesystem::path& Folder() const { return folder_; }
    // Null when the manifest could not be read (the boot then has nothing to play).
    const Manifest* GetManifest() const { return manifest_ ? &*manifest_ : nullptr; }
    // Empty when the manifest names none.
    const std::string& StartLabel() const;
    // Empty: no downloads.
    const std::string& AssetHost() const { return assetHost_; }
    // The asset host joined with the manifest's platform folder; empty without a host.
    const std::string& AssetRoot() const { return assetRoot_; }
    const std::vector<std::string>& Errors() const { return errors_; }

    // The boot takes these over; what is left here is empty.
    std::vector<Sheet> TakeScenarioSheets() { return std::move(sheets_); }
    ScenarioParams TakeParams() { return std::move(params_); }
    SettingSheets TakeSettings() { return std::move(settings_); }
    std::vector<std::string> TakeErrors() { return std::move(errors_); }

    // The asset file manager on `db` (its disk cache beside the database, file URLs only
    // below the data folder) and the chapter manager below AssetRoot(), to whose copy of
    // `settings` every chapter's are added. Made again on every call.
    void MakeAssetServices(engine::World& world, engine::Database& db,
                           const SettingSheets& settings);
    // Null until MakeAssetServices; the chapter manager loads through the file manager, so
    // whoever takes them keeps the files until the chapters are gone.
    std::unique_ptr<AssetFileManager> TakeFiles();
    std::unique_ptr<ChapterManager> TakeChapters();

    // The boot's wiring. The saves `current` (the engine's from an earlier boot), else the
    // scene's; null when there are none yet.
    static ScenarioSaves* FindSaves(const ScenarioEngine& engine, ScenarioSaves* current);
    // The database the saves and asset files open on: `set` (the engine's SetDatabase), else
    // the one `saves` was opened on, else `owned`, opened on PersistentData::DatabasePath()
    // when empty. `owned` stays the caller's, who closes the saves before it.
    static engine::Database& ChooseDatabase(engine::Database* set, const ScenarioSaves* saves,
                                            std::unique_ptr<engine::Database>& owned);
    // `found`, else new saves on a "Saves" child of the engine's object; opened on `db`
    // unless open already.
    static ScenarioSaves& MakeSaves(ScenarioEngine& engine, ScenarioSaves* found,
                                    engine::Database& db);
    // The engine's graphic manager, else the scene's, else a stock one on a "Graphics" child
    // of the engine's object whose pictures come through `files` from `assetRoot` when both
    // are there (AssetPictures; `assetPictures` is then set) and from this data folder
    // otherwise (LocalPictures). `assetPictures` is left alone for a manager found.
    GraphicManager& MakeGraphics(ScenarioEngine& engine, AssetFileManager* files,
                                 const std::string& assetRoot, bool& assetPictures) const;
    // The engine's sound manager, else the scene's (given `player` when there is one), else a
    // stock one on a "Sound" child playing through `player`, else a RecordingSoundPlayer.
    static SoundManager& MakeSound(ScenarioEngine& engine, std::unique_ptr<SoundPlayer> player);

private:
    static ScenarioAssembly From(ScenarioData data, std::string_view assetHost);

    std::filesystem::path folder_;
    std::optional<Manifest> manifest_;
    std::vector<Sheet> sheets_;
    ScenarioParams params_;
    SettingSheets settings_;
    std::vector<std::string> errors_;
    std::string assetHost_;
    std::string assetRoot_;
    // Declared in teardown order: the chapters load through the files.
    std::unique_ptr<AssetFileManager> files_;
    std::unique_ptr<ChapterManager> chapters_;
};

}  // namespace scenario
