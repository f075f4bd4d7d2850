#pragma once
// What one boot of the scenario engine from a data folder is made of, read once: the
// manifest, the scenario sheets, the parameters (built from the parameter and table sheets),
// the settings, every error found, and where asset files come from; once assembled on an
// engine, the services the boot runs with (BootServices: the database, the saves, the asset
// files and chapters, the graphic and sound managers). ScenarioEngine::Boot takes it over;
// the engine then reads nothing of the folder and makes nothing itself.
//
//   auto assembly = scenario::ScenarioAssembly::Read("data", std::move(manifest), host);
//   assembly.Assemble(engine, &db);       // null: PersistentData's database, opened here
//   engine.Boot(std::move(assembly));
//
// Assemble takes what the scene brought (a ScenarioSaves, a GraphicManager, a SoundManager)
// or what the engine has from an earlier boot, and makes stock ones for the rest: saves on
// a "Saves" child of the engine's object, opened on the database (the one given, else the
// one the saves are open on, else PersistentData's); "Graphics" with pictures through the
// asset files when there is an asset host (AssetPictures), else from this data folder
// (LocalPictures); "Sound" playing into a RecordingSoundPlayer until the host gives one. The
// asset files and chapters are made on the database unless the engine has them already.
//
// Read logs every error as "file:line: message" and keeps what could be read, so a broken
// sheet never stops the game. The asset host is the one given, else the manifest's, without
// a trailing '/'; "file:assets" (no "//") names a folder of the data folder and becomes that
// folder's absolute file URL, as loads want. Not supported: reading again in place (read a
// new one), chapters (ChapterManager reads those).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/BootServices.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/sheets/Sheet.h"

namespace engine {
class Database;
class World;
}  // namespace engine

namespace scenario {

class ScenarioData;
class ScenarioEngine;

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
    // The certificates the asset host's TLS is checked against; empty: the system's. Set
    // before Assemble (a host that serves the assets itself trusts its own certificate).
    void SetAssetCaBundle(std::filesystem::path file) { assetCaBundle_ = std::move(file); }
    const std::vector<std::string>& Errors() const { return errors_; }

    // What was read, before the boot takes it (a reload checks it first).
    const std::vector<Sheet>& ScenarioSheets() const { return sheets_; }
    const SettingSheets& Settings() const { return settings_; }

    // The boot takes these over; what is left here is empty.
    std::vector<Sheet> TakeScenarioSheets() { return std::move(sheets_); }
    ScenarioParams TakeParams() { return std::move(params_); }
    SettingSheets TakeSettings() { return std::move(settings_); }
    std::vector<std::string> TakeErrors() { return std::move(errors_); }

    // Makes the boot's services on `engine` (see the header note); `db` null: the saves'
    // database, else PersistentData's. Call before the settings are taken.
    void Assemble(ScenarioEngine& engine, engine::Database* db = nullptr);
    bool IsAssembled() const { return assembled_; }
    // Empty until Assemble; handed over once.
    BootServices TakeServices();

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
    std::filesystem::path assetCaBundle_;
    BootServices services_;
    bool assembled_ = false;
};

}  // namespace scenario
