/*
 * Boots the engine once both a data folder is known and Start has run, then ties the screens, the
 * saves and the engine together and opens the title. SetDataFolder and Start both lead to TryBoot,
 * which does its work once. WireScreens installs callbacks that hold handles and check them when
 * called, since screens, saves and engine can go away separately. The end of a story comes back
 * through OnStoryEnd, which hands over to the scene's handlers or returns to the title.
 */
#include "platform/scenario/runtime/ScenarioStarter.h"

#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/StoryEndHandler.h"
#include "platform/scenario/runtime/StoryEntry.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ConfigScreen.h"
#include "platform/scenario/screens/DownloadScreen.h"
#include "platform/scenario/screens/GalleryScreen.h"
#include "platform/scenario/screens/LoadScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/SaveScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/SceneThumbnail.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/screens/TitleScreen.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/SoundManager.h"

namespace scenario {

void ScenarioStarter::SetDataFolder(std::filesystem::path folder) {
    if (booted_) {
        engine::Log::Error("ScenarioStarter: already booted from '" + folder_.string() + "'; '" +
                           folder.string() + "' is ignored");
        return;
    }
    folder_ = std::move(folder);
    // Before Start the folder is only remembered, and Start boots from it. After a boot that
    // failed, setting a folder again makes another attempt.
    if (started_) TryBoot();
}

ScenarioEngine* ScenarioStarter::Engine() {
    // The engine found is kept in the handle, so the scene is searched again only while the handle
    // is empty.
    if (!_engine) _engine = GetWorld().FindObjectOfType<ScenarioEngine>(true);
    return _engine.Get();
}

void ScenarioStarter::Start() {
    started_ = true;
    // The template's folder counts only when SetDataFolder has not given one before Start.
    if (folder_.empty() && !_dataFolder.empty()) folder_ = _dataFolder;
    if (!folder_.empty()) TryBoot();
}

bool ScenarioStarter::BootFromFolder(ScenarioEngine& target, const std::filesystem::path& folder) {
    target.BootFromFolder(folder);
    // A folder without a readable manifest still boots (with nothing to play) and logs why.
    return true;
}

namespace {

// Screens derived from T match too, and the result keeps the manager's order.
template <class T>
std::vector<T*> ScreensOf(ScreenManager& screens) {
    std::vector<T*> out;
    for (ScreenView* screen : screens.Screens())
        if (auto* t = dynamic_cast<T*>(screen)) out.push_back(t);
    return out;
}

void ApplyConfig(ScenarioEngine& engine, const ConfigSettings& config) {
    engine.Page().SetTextSpeed(config.textSpeed);
    engine.SetAutoPageDelay(config.autoPageDelay);
    // Only SkipMode::All lets skipping run through unread text; any other mode turns it off.
    engine.SetSkipUnread(config.skipMode == SkipMode::All);
    if (SoundManager* sound = engine.Sound()) {
        sound->SetVolume(SoundChannel::Bgm, config.bgmVolume);
        sound->SetVolume(SoundChannel::Se, config.seVolume);
        sound->SetVolume(SoundChannel::Voice, config.voiceVolume);
    }
}

// The window's picture only: its text stays fully readable.
void ApplyWindowOpacity(MainGameScreen* game, float opacity) {
    engine::SceneObject* window = game ? game->_messageWindow.Get() : nullptr;
    engine::Image* image = window ? window->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // The colour is read back first so that only its alpha changes and the picture's tint stays.
    engine::Color color = image->GetColor();
    color.a = opacity;
    image->SetColor(color);
}

}  // namespace

void ScenarioStarter::ShowSaveError(const SaveError& error) {
    ScenarioUi* ui = ScenarioUi::Find(GetWorld());
    if (!ui) return;  // ScenarioSaves has logged it
    std::vector<engine::FormatArg> args(error.args.begin(), error.args.end());
    // A text without arguments does not go through the formatter and is shown as it stands.
    std::string text = args.empty() ? ui->LocalizeText(error.id)
                                    : engine::TextFormat::Format(ui->LocalizeText(error.id), args);
    ui->OpenDialog1Button(text, ui->LocalizeText("Ok"), {});
}

void ScenarioStarter::WireScreens(ScenarioEngine& target) {
    // Drops the subscriptions of an earlier run; otherwise a second wiring would handle each story
    // end and each save error twice.
    wiring_.Clear();
    engine::Handle<ScenarioEngine> engineHandle(target);
    ScenarioSaves* saves = target.Saves();
    if (saves) {
        saves->OnSaveError()
            .Subscribe([self = engine::Handle<ScenarioStarter>(this)](const SaveError& error) {
                if (self) self->ShowSaveError(error);
            })
            .AddTo(wiring_);
        // Notices the saves already hold go through the same dialog as errors that come later.
        for (const SaveError& notice : saves->TakeNotices()) ShowSaveError(notice);
        // Done before the screens are looked up, so the stored speeds and volumes apply even in a
        // scene without a ScreenManager.
        ApplyConfig(target, saves->Config());
        saves->SetAutoSaveThumbnailSource([self = engine::Handle<ScenarioStarter>(this)] {
            return self ? SceneThumbnail::Take(self->GetWorld()) : std::nullopt;
        });
    }
    target.OnScenarioEnd()
        .Subscribe([self = engine::Handle<ScenarioStarter>(this), engineHandle](rx::Unit) {
            if (self && engineHandle) self->OnStoryEnd(*engineHandle);
        })
        .AddTo(wiring_);
    ScreenManager* screens = FindScreens();
    // Set even when none was found, which leaves the engine with an empty handle.
    target.SetScreens(engine::Handle<ScreenManager>(screens));
    if (!screens) return;
    MainGameScreen* mainGame = nullptr;
    // With several main game screens, the first one listed is the one that loading opens and whose
    // window gets the opacity.
    if (auto games = ScreensOf<MainGameScreen>(*screens); !games.empty()) mainGame = games.front();
    engine::Handle<MainGameScreen> mainHandle(mainGame);
    engine::Handle<ScenarioSaves> savesHandle(saves);

    for (LoadScreen* load : ScreensOf<LoadScreen>(*screens)) {
        load->SetSaves(saves);
        load->SetOnSelect(
            [savesHandle, mainHandle, loadHandle = engine::Handle<LoadScreen>(load)](int slot) {
                ScenarioSaves* s = savesHandle.Get();
                if (!s) return;
                // A refused save shows its dialog and changes nothing.
                if (!(slot == LoadScreen::kAutoSave ? s->LoadAutoSave() : s->LoadSlot(slot)))
                    return;
                // Loaded from the game (its menu), the save screen under it goes too.
                if (LoadScreen* l = loadHandle.Get()) {
                    ScreenView* opener = l->PrevView();
                    l->Close();
                    // Whichever screen opened this one is closed, the title included; only the
                    // main game is spared, as it is opened next.
                    if (opener && opener != mainHandle.Get()) opener->Close();
                }
                if (MainGameScreen* game = mainHandle.Get()) game->Open();
            });
    }
    for (SaveScreen* save : ScreensOf<SaveScreen>(*screens)) save->SetSaves(saves);
    for (GalleryScreen* gallery : ScreensOf<GalleryScreen>(*screens)) {
        gallery->SetSaves(saves);
        // The stills come the way the story draws them: the file setting's picture through
        // the graphic manager's loader.
        gallery->SetPictureSource(
            [engineHandle](const std::string& label,
                           std::function<void(GalleryScreen::TexturePtr)> done) {
                ScenarioEngine* e = engineHandle.Get();
                const FileSetting* file = e ? e->Settings().Graphic(label) : nullptr;
                GraphicManager* graphics = e ? e->Graphics() : nullptr;
                // `done` is called with null here too, so the gallery gets its answer when the
                // label or the manager is missing.
                if (!file || !graphics) return done(nullptr);
                graphics->LoadPicture(file->fileName, std::move(done));
            });
    }
    for (DownloadScreen* download : ScreensOf<DownloadScreen>(*screens))
        download->SetEngine(engineHandle);

    for (TitleScreen* title : ScreensOf<TitleScreen>(*screens)) {
        // Offered only while an auto-save is stored; asked again each time the title opens.
        auto offer = [savesHandle, titleHandle = engine::Handle<TitleScreen>(title)] {
            TitleScreen* t = titleHandle.Get();
            if (!t) return;
            ScenarioSaves* s = savesHandle.Get();
            if (s && s->HasAutoSave())
                t->SetContinueHandler([savesHandle] {
                    // Looked up again when the player continues, as the saves may have gone since
                    // the offer; false tells the title that nothing was loaded.
                    ScenarioSaves* now = savesHandle.Get();
                    return now && now->LoadAutoSave();
                });
            else
                t->SetContinueHandler({});
        };
        // Run once now as well, for a title that is already open and so raises no open event.
        offer();
        title->OnOpen().Subscribe([offer](ScreenView*) { offer(); }).AddTo(wiring_);
    }

    if (saves) ApplyWindowOpacity(mainGame, saves->Config().windowOpacity);
    for (ConfigScreen* config : ScreensOf<ConfigScreen>(*screens)) {
        // Filled in before subscribing, so this cannot write the settings back through the handler
        // below.
        if (saves) config->SetSettings(saves->Config());
        config->OnSettingsChanged()
            .Subscribe([engineHandle, savesHandle, mainHandle](const ConfigSettings& settings) {
                if (ScenarioEngine* e = engineHandle.Get()) ApplyConfig(*e, settings);
                ApplyWindowOpacity(mainHandle.Get(), settings.windowOpacity);
                // Without saves a change still takes effect above, but is not stored.
                if (ScenarioSaves* s = savesHandle.Get()) s->SetConfig(settings);
            })
            .AddTo(wiring_);
    }
}

void ScenarioStarter::OnStoryEnd(ScenarioEngine& target) {
    // Looked up when the story ends, so handlers added after the boot are found too. All of them
    // are told, and finding even one means the starter does not go back to the title itself.
    std::vector<StoryEndHandler*> handlers = GetWorld().FindObjectsOfType<StoryEndHandler>();
    if (!handlers.empty()) {
        for (StoryEndHandler* handler : handlers) handler->OnStoryEnd(target);
        return;
    }
    // At the end of the frame: the story's last step is still running now, and the frame's
    // picture is its last page.
    rx::EveryEndOfFrame()
        .First()
        .Subscribe([self = engine::Handle<ScenarioStarter>(this),
                    engineHandle = engine::Handle<ScenarioEngine>(target)] {
            // Both are checked again because either may be destroyed between the story's end and
            // the end of the frame.
            if (self && engineHandle) self->ReturnToTitle(*engineHandle);
        })
        .AddTo(*this);
}

void ScenarioStarter::ReturnToTitle(ScenarioEngine& target) {
    // Something started the story again in the same frame: that wins.
    if (!target.IsEnded()) return;
    ScreenView* screen = title.Get();
    // The title is left out of the closing, so if it is already open it stays open and is not
    // opened a second time below. With no title set, every screen closes and none opens.
    StoryEntry::CloseAllBut(target, screen);
    target.Clear();
    if (screen && !screen->IsOpen()) screen->Open();
}

ScreenManager* ScenarioStarter::FindScreens() const {
    ScenarioUi* ui = ScenarioUi::Find(GetWorld());
    if (!ui) return nullptr;
    // A manager on the ScenarioUi's own object wins over one further down its children.
    if (auto* screens = ui->Owner().GetComponent<ScreenManager>()) return screens;
    return ui->Owner().GetComponentInChildren<ScreenManager>(true);
}

void ScenarioStarter::TryBoot() {
    if (booted_) return;
    ScenarioEngine* e = Engine();
    if (!e) {
        engine::Log::Error("ScenarioStarter: no ScenarioEngine in the scene to boot");
        return;
    }
    bool ok = true;
    // An engine that is no longer waiting for its boot skips both the boot handler and the stock
    // boot, but `ok` stays true, so the screens are still wired and the title still opens.
    if (!e->IsBootLoading())
        // Booting over a running story would drop its state; keep what is there.
        engine::Log::Info("ScenarioStarter: the engine was booted already; opening the title");
    else
        ok = bootHandler_ ? bootHandler_(*e, folder_) : BootFromFolder(*e, folder_);
    // `booted_` stays false after a refused boot, so a later SetDataFolder can try again.
    if (!ok) return;
    // Set before the wiring and the event, so a subscriber that calls SetDataFolder is refused
    // instead of starting a second boot.
    booted_ = true;
    WireScreens(*e);
    bootedSubject_.OnNext(rx::Unit{});
    // `title` is read after the subscribers have run, so one of them can still set the screen that
    // opens here.
    if (ScreenView* screen = title.Get()) screen->Open();
}

}  // namespace scenario
