#include "app/GameSession.h"

#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/render/FontTextMeasure.h"
#include "app/render/RenderedSceneCapture.h"
#include "app/render/SurfaceRenderer.h"
#include "app/watch/LiveReload.h"
#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/PersistentData.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/runtime/ScenarioAssembly.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/runtime/ScenarioStarter.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/services/DesktopAdClient.h"
#include "platform/services/DesktopAnalytics.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/DesktopPushMessaging.h"
#include "platform/services/Services.h"

namespace app {

namespace {

struct TypeHooks {
    std::vector<std::function<void(engine::ComponentRegistry&)>> hooks;
    size_t ran = 0;
    bool stockRegistered = false;
};

TypeHooks& Hooks() {
    static TypeHooks hooks;
    return hooks;
}

}  // namespace

// Stock types first, then every hook not run yet: a hook added after the first session
// still runs before the next one loads its scene.
void GameSession::RegisterAllTypes() {
    TypeHooks& h = Hooks();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    if (!h.stockRegistered) {
        engine::RegisterEngineComponents(registry);
        scenario::RegisterScenarioComponents(registry);
        if (!registry.Find("ScenarioEngine")) scenario::ScenarioEngine::RegisterType(registry);
        Scripts::RegisterGameComponents(registry);
        h.stockRegistered = true;
    }
    for (; h.ran < h.hooks.size(); ++h.ran) h.hooks[h.ran](registry);
}

struct GameSession::State {
    std::unique_ptr<engine::Database> db;
    // PlayerPrefs' store for the game's code (the time-stamp commands, dialogs).
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::optional<engine::Installed<engine::PreferenceStore>> prefsInstalled;
    std::optional<engine::Installed<engine::Random>> randomInstalled;
    // Page splits and grown buttons measure with the renderer's font.
    std::unique_ptr<FontTextMeasure> textMeasure;
    std::optional<engine::Installed<engine::TextMeasure>> textMeasureInstalled;
    std::unique_ptr<engine::Resources> resources;
    std::optional<scenario::Manifest> manifest;
    engine::Handle<scenario::ScenarioEngine> engine;
    bool started = false;
    // The desktop services this session installed in the World (none where the host brought
    // its own); after `db`, so they go before it, and each install before what it lends.
    std::unique_ptr<services::DesktopLocalNotifications> notifications;
    std::unique_ptr<services::DesktopAnalytics> analytics;
    std::unique_ptr<services::DesktopPushMessaging> push;
    std::optional<engine::Installed<services::LocalNotifications>> notificationsInstalled;
    std::optional<engine::Installed<services::Analytics>> analyticsInstalled;
    std::optional<engine::Installed<services::PushMessaging>> pushInstalled;
    std::optional<engine::Installed<services::AdClientFactory>> adFactoryInstalled;
    // Save-slot thumbnails, in the window and in headless runs alike.
    RenderedSceneCapture sceneCapture;
    std::optional<engine::Installed<services::SceneCapture>> sceneCaptureInstalled;
    rx::Subscription servicePoll;
    services::DesktopAdClient::Settings adSettings;
    // Last: it reads the engine and the database while it goes.
    std::unique_ptr<LiveReload> live;

    void InstallServices(engine::World& world);
    void PollServices(engine::DateTime now);
};

void GameSession::State::InstallServices(engine::World& world) {
    engine::WorldContext& context = world.Context();
    if (!context.Find<services::LocalNotifications>()) {
        notifications = std::make_unique<services::DesktopLocalNotifications>(*db);
        notificationsInstalled.emplace(world, *notifications);
    }
    if (!context.Find<services::Analytics>()) {
        analytics = std::make_unique<services::DesktopAnalytics>(*db);
        analyticsInstalled.emplace(world, *analytics);
    }
    if (!context.Find<services::PushMessaging>()) {
        push = std::make_unique<services::DesktopPushMessaging>(
            *db, engine::PersistentData::Path() / services::DesktopPushMessaging::kInboxFolder);
        pushInstalled.emplace(world, *push);
    }
    if (!context.Find<services::AdClientFactory>()) {
        // The stand-in adverts are drawn with the engine's widgets, so they show in the
        // window and in a headless play alike.
        adFactoryInstalled.emplace(
            world, std::make_unique<services::AdClientFactory>(services::AdClientFactory{
                       [&world, settings = adSettings]() -> std::unique_ptr<services::AdClient> {
                           return std::make_unique<services::DesktopAdClient>(world, settings);
                       }}));
    }
    if (!context.Find<services::SceneCapture>()) sceneCaptureInstalled.emplace(world, sceneCapture);
    if (!notifications && !push) return;
    // What fell due while the game was closed shows at once, the rest within a second.
    PollServices(world.Now());
    servicePoll =
        rx::Interval(1.0).Subscribe([this, &world](int64_t) { PollServices(world.Now()); });
}

void GameSession::State::PollServices(engine::DateTime now) {
    if (notifications) notifications->Poll(now);
    if (push) push->Poll(now);
}

GameSession::GameSession(engine::World& world, GameOptions options)
    : world_(world), options_(std::move(options)), state_(std::make_unique<State>()) {}

GameSession::~GameSession() {
    // The saves write through our database; they let go of it before it closes. The world's
    // objects may outlive us until the host destroys it.
    if (scenario::ScenarioSaves* saves = Saves()) saves->Close();
    if (scenario::ScenarioEngine* engine = Engine()) engine->LetGoOfDatabase();
}

void GameSession::RegisterTypes(std::function<void(engine::ComponentRegistry&)> hook) {
    if (hook) Hooks().hooks.push_back(std::move(hook));
}

bool GameSession::Start(std::string* error) {
    auto fail = [error](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    if (state_->started) return fail("the game session was started already");
    const std::filesystem::path& data = options_.dataFolder;
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec))
        return fail("data folder '" + data.string() + "' does not exist");
    std::vector<std::string> problems;
    state_->manifest = scenario::Manifest::Load(data, problems);
    if (!state_->manifest) {
        std::string why = problems.empty() ? std::string() : " (" + problems.front() + ")";
        return fail("data folder '" + data.string() + "' has no readable " +
                    std::string(scenario::Manifest::kFileName) + why);
    }
    for (const std::string& problem : problems) engine::Log::Error(problem);
    const scenario::Manifest& manifest = *state_->manifest;

    RegisterAllTypes();
    if (!world_.Context().Find<engine::Random>()) {
        auto random = options_.seed ? std::make_unique<engine::Random>(*options_.seed)
                                    : std::make_unique<engine::Random>();
        engine::Log::Info(random->Describe());
        state_->randomInstalled.emplace(world_, std::move(random));
    }
    // Empty goes back to the user's data folder, so one session's folder never leaks into
    // the next session of the process.
    engine::PersistentData::SetPath(options_.saveFolder);
    state_->db = std::make_unique<engine::Database>(engine::PersistentData::DatabasePath());
    state_->prefs = std::make_unique<engine::PreferenceStore>(*state_->db);
    state_->prefsInstalled.emplace(world_, *state_->prefs);
    state_->textMeasure = std::make_unique<FontTextMeasure>(SurfaceRenderer::DefaultFontPath());
    state_->textMeasure->SetScale(FontTextMeasure::ScaleFor(kDrawnSize.x, kDrawnSize.y));
    state_->textMeasureInstalled.emplace(world_, *state_->textMeasure);
    state_->adSettings = options_.ads;
    state_->InstallServices(world_);
    state_->resources =
        std::make_unique<engine::Resources>(data / manifest.templatesFolder, world_);
    state_->started = true;

    if (manifest.startScene.empty()) {
        engine::Log::Error(std::string(scenario::Manifest::kFileName) + ": no startScene");
    } else {
        engine::SceneLoader scenes(data / manifest.scenesFolder);
        scenes.Load(world_, manifest.startScene, engine::LoadSceneMode::Single);
    }

    auto* starter = world_.FindObjectOfType<scenario::ScenarioStarter>(true);
    scenario::ScenarioEngine* engine = starter ? starter->Engine() : nullptr;
    if (!engine) engine = world_.FindObjectOfType<scenario::ScenarioEngine>(true);
    if (!engine) {
        // A scene without the engine still plays its story; the starter finds this one.
        engine = &world_.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
    }
    state_->engine = engine::Handle<scenario::ScenarioEngine>(engine);
    if (options_.watch || options_.errorOverlay)
        state_->live = std::make_unique<LiveReload>(
            *this, LiveReload::Options{.watch = options_.watch}, problems);
    // For a boot of the engine's own (a scene's `_dataPath`).
    engine->SetDatabase(state_->db.get());
    if (!options_.assetHost.empty()) engine->SetAssetHost(options_.assetHost);
    // The manifest read above is the boot's: the engine reads none of its own, and its
    // services open on our database.
    auto boot = [manifest, host = options_.assetHost, ca = options_.assetCaBundle,
                 db = state_->db.get()](scenario::ScenarioEngine& target,
                                        const std::filesystem::path& folder) {
        scenario::ScenarioAssembly assembly =
            scenario::ScenarioAssembly::Read(folder, manifest, host);
        assembly.SetAssetCaBundle(ca);
        assembly.Assemble(target, db);
        target.Boot(std::move(assembly));
        return true;
    };
    if (!starter) {
        boot(*engine, data);
        return true;
    }
    starter->SetBootHandler(boot);
    starter->SetDataFolder(data);
    return true;
}

bool GameSession::IsStarted() const {
    return state_->started;
}

void GameSession::Quit() {
    if (scenario::ScenarioSaves* saves = Saves()) saves->Quit();
    // A quit right after a chapter was chosen (a short headless play) would otherwise leave
    // its downloads unrecorded, and the next start would fetch them all again.
    scenario::ScenarioEngine* running = Engine();
    if (scenario::AssetFileManager* files = running ? running->Files() : nullptr;
        files && !files->FinishDownloads(kQuitDownloadSeconds))
        engine::Log::Info("quit: downloads still running were cut off; they resume next time");
}

scenario::ScenarioEngine* GameSession::Engine() const {
    return state_->engine.Get();
}

scenario::ScenarioUi* GameSession::Ui() const {
    return state_->started ? scenario::ScenarioUi::Find(world_) : nullptr;
}

scenario::ScenarioSaves* GameSession::Saves() const {
    scenario::ScenarioEngine* engine = Engine();
    return engine ? engine->Saves() : nullptr;
}

engine::Database* GameSession::Db() const {
    return state_->db.get();
}

void GameSession::SetDrawnSize(engine::Vec2 pixels) {
    if (state_->textMeasure)
        state_->textMeasure->SetScale(FontTextMeasure::ScaleFor(pixels.x, pixels.y));
}

LiveReload* GameSession::Live() const {
    return state_->live.get();
}

const scenario::Manifest* GameSession::GetManifest() const {
    return state_->manifest ? &*state_->manifest : nullptr;
}

}  // namespace app
