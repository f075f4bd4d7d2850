/*
 * Boots the scenario engine from a data folder once both the folder is known and Start has run,
 * whichever comes last. TryBoot finds the engine, boots it through the installed handler or
 * BootFromFolder, announces the boot and then opens the title. booted_ is set only after success
 * and makes further attempts do nothing.
 */
#include "platform/scenario/ScenarioStarter.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/Manifest.h"
#include "platform/scenario/ParamSheetLoader.h"
#include "platform/scenario/ScenarioData.h"
#include "platform/scenario/ScenarioEngine.h"
#include "platform/scenario/TitleScreen.h"

namespace scenario {

void ScenarioStarter::SetDataFolder(std::filesystem::path folder) {
    if (booted_) {
        engine::Log::Error("ScenarioStarter: already booted from '" + folder_.string() + "'; '" +
                           folder.string() + "' is ignored");
        return;
    }
    folder_ = std::move(folder);
    // Before Start only the folder is stored, and Start does the booting.
    if (started_) TryBoot();
}

ScenarioEngine* ScenarioStarter::Engine() {
    if (!_engine) _engine = GetWorld().FindObjectOfType<ScenarioEngine>(true);
    return _engine.Get();
}

void ScenarioStarter::Start() {
    started_ = true;
    // A folder set in code before Start wins over the one named by the template.
    if (folder_.empty() && !_dataFolder.empty()) folder_ = _dataFolder;
    if (!folder_.empty()) TryBoot();
}

// Sheet errors are logged and do not stop the boot, so the result is true whatever was found.
// startLabel keeps its old value when there is no manifest.
bool ScenarioStarter::BootFromFolder(ScenarioEngine& target, const std::filesystem::path& folder,
                                     std::string* startLabel) {
    ScenarioData data = ScenarioData::Load(folder);
    for (const std::string& error : data.Errors()) engine::Log::Error(error);
    ParamSheetLoader params;
    if (const Sheet* sheet = data.ParameterSheet()) params.AddParameterSheet(*sheet);
    for (const TableSheet& table : data.TableSheets())
        params.AddTableSheet(table.sheet, table.file);
    for (const std::string& error : params.Errors()) engine::Log::Error(error);
    if (startLabel)
        if (const Manifest* manifest = data.GetManifest()) *startLabel = manifest->startLabel;
    target.Boot(data.ScenarioSheets(), params.Take(), data.Settings());
    return true;
}

void ScenarioStarter::TryBoot() {
    if (booted_) return;
    ScenarioEngine* e = Engine();
    if (!e) {
        engine::Log::Error("ScenarioStarter: no ScenarioEngine in the scene to boot");
        return;
    }
    std::string startLabel;
    bool ok = true;
    if (!e->IsBootLoading())
        // Booting over a running story would drop its state; keep what is there.
        engine::Log::Info("ScenarioStarter: the engine was booted already; opening the title");
    else
        ok = bootHandler_ ? bootHandler_(*e, folder_) : BootFromFolder(*e, folder_, &startLabel);
    // booted_ stays false here, so a later SetDataFolder can try again.
    if (!ok) return;
    booted_ = true;
    bootedSubject_.OnNext(rx::Unit{});
    ScreenView* screen = title.Get();
    // Only a TitleScreen has a start label to fill, and one already set is kept. With a boot
    // handler startLabel is still empty at this point.
    if (auto* stock = dynamic_cast<TitleScreen*>(screen); stock && stock->_startLabel.empty())
        stock->_startLabel = startLabel;
    if (screen) screen->Open();
}

}  // namespace scenario
