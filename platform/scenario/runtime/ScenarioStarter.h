#pragma once
// The starter: once told where the data folder is, boots the scenario engine from it and
// opens the title screen.
//
//   auto& starter = root.AddComponent<scenario::ScenarioStarter>();
//   starter.title = &titleScreen;        // a template or scene sets these
//   starter.SetDataFolder("data");       // boots at Start, or now if Start has run
//   starter.OnBooted().Subscribe([&](rx::Unit) { ... }).AddTo(*this);
//
// The stock boot is ScenarioEngine::BootFromFolder: every error is logged as
// "file:line: message" and what loaded plays, so a broken sheet never stops the game. A
// host that boots another way installs SetBootHandler; the starter then only calls it.
// The engine is `_engine`, or the first ScenarioEngine in the loaded scenes.
//
// After the boot the starter is the one wiring point between the engine and the screens: the
// engine is given the ScreenManager of the ScenarioUi in the loaded scenes, and the stock
// screens under it are wired to the engine: the
// save, load and gallery screens to the saves (choosing a slot or the auto-save loads it and
// opens the main game), the gallery's stills to the graphic manager's pictures, the title's
// continue to the auto-save (offered only while one is stored), the config screen to the
// page's text speed, the auto delay, the skip mode, the sound volumes, the message window's opacity
// and the stored settings (pushed into the screen first), the download screens to the engine's
// asset files (whichever it has at the time), and a refused save to the one-button dialog of the
// ScenarioUi with the localized text of the error's id. A screen marked `_isTitle` becomes
// `title` (a scene that brings its own title sets the stock one aside). When the story ends, the
// StoryEndHandler components of the scene are told; without one, every screen closes at the
// end of that frame, the engine clears (pictures and music go) and the title opens.
// Not supported: booting twice (a second folder is refused with an error line).
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/CompositeDisposable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Unit.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

struct SaveError;

class ScenarioEngine;
class ScreenManager;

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
    static bool BootFromFolder(ScenarioEngine& target, const std::filesystem::path& folder);

    engine::Handle<ScenarioEngine> _engine;
    engine::Handle<ScreenView> title;
    std::string _dataFolder;  // a template may name it; SetDataFolder overrides

protected:
    void Start() override;

    // The wiring above; TryBoot runs it after a boot. Safe to run again (it replaces).
    void WireScreens(ScenarioEngine& engine);

private:
    void TryBoot();
    ScreenManager* FindScreens() const;
    // A save fault or notice as a one-button dialog in the player's words.
    void ShowSaveError(const SaveError& error);
    // The scene's end handlers, else back to the title.
    void OnStoryEnd(ScenarioEngine& engine);
    void ReturnToTitle(ScenarioEngine& engine);

    std::filesystem::path folder_;
    BootHandler bootHandler_;
    bool started_ = false;
    bool booted_ = false;
    rx::Subject<rx::Unit> bootedSubject_;
    rx::CompositeDisposable wiring_;
};

}  // namespace scenario
