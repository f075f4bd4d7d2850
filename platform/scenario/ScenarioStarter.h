#pragma once
// The starter: once told where the data folder is, boots the scenario engine from it and
// opens the title screen.
//
//   auto& starter = root.AddComponent<scenario::ScenarioStarter>();
//   starter.title = &titleScreen;        // a template or scene sets these
//   starter.SetDataFolder("data");       // boots at Start, or now if Start has run
//   starter.OnBooted().Subscribe([&](rx::Unit) { ... }).AddTo(*this);
//
// The stock boot reads the folder (ScenarioData, ParamSheetLoader), logs every error as
// "file:line: message" and boots with what loaded, so a broken sheet never stops the game. A
// host that boots another way installs SetBootHandler; the starter then only calls it. The
// title's start label (a TitleScreen's `_startLabel`, when empty) comes from the manifest.
// The engine is `_engine`, or the first ScenarioEngine in the loaded scenes.
// Not supported: booting twice (a second folder is refused with an error line), chapters.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Unit.h"
#include "platform/scenario/ScreenView.h"

namespace scenario {

class ScenarioEngine;

class ScenarioStarter : public engine::Component {
public:
    // Boots the engine from `folder`; true when it booted (false without an engine).
    using BootHandler = std::function<bool(ScenarioEngine&, const std::filesystem::path& folder)>;

    void SetDataFolder(std::filesystem::path folder);
    const std::filesystem::path& DataFolder() const { return folder_; }
    void SetBootHandler(BootHandler handler) { bootHandler_ = std::move(handler); }

    ScenarioEngine* Engine();
    bool IsBooted() const { return booted_; }
    // Publishes once, after the engine booted and before the title opens.
    rx::Observable<rx::Unit> OnBooted() const { return bootedSubject_.AsObservable(); }

    // The stock boot: the data folder's sheets into `engine`.
    static bool BootFromFolder(ScenarioEngine& target, const std::filesystem::path& folder,
                               std::string* startLabel = nullptr);

    engine::Handle<ScenarioEngine> _engine;
    engine::Handle<ScreenView> title;
    std::string _dataFolder;  // a template may name it; SetDataFolder overrides

protected:
    void Start() override;

private:
    void TryBoot();

    std::filesystem::path folder_;
    BootHandler bootHandler_;
    bool started_ = false;
    bool booted_ = false;
    rx::Subject<rx::Unit> bootedSubject_;
};

}  // namespace scenario
