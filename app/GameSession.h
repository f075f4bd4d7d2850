#pragma once
// The game as both hosts run it: the data folder's start scene with the scenario engine,
// its UI and the starter, the save database, the asset host, and the quit path. The host
// owns the World and its clocks (VirtualHost headless, the SDL window on the desktop) and
// steps frames; a session only builds and tears down what runs inside.
//
//   engine::VirtualHost host(start);
//   app::GameSession session(host.GetWorld(), {.dataFolder = "data", .saveFolder = dir});
//   std::string error;
//   if (!session.Start(&error)) { std::fprintf(stderr, "%s\n", error.c_str()); return 2; }
//   host.Step();                          // the title opens at the starter's boot
//   session.Quit();                       // auto-save when switched on, system data written
//
// Start registers the component types (engine, scenario, the game's, then any added with
// RegisterTypes), installs the run's engine::Random unless the host brought one, points
// engine::PersistentData at the save folder, opens the database and the preference store on
// it, reads the manifest, makes the templates folder the current Resources, loads the start
// scene alone and hands the starter the data folder; the asset host of the options, when
// given, replaces the manifest's. A data folder that does not exist or has no readable
// manifest fails Start with one line naming the folder; faults inside sheets, templates and
// scenes are logged as "file:line: message" and the rest still plays.
// A session is started once; to restart, destroy it (and the World) and build new ones on
// the same save folder. Not supported: two sessions in one World.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "platform/engine/Vec2.h"
#include "platform/services/DesktopAdClient.h"

namespace engine {
class ComponentRegistry;
class Database;
class Resources;
class World;
}  // namespace engine

namespace scenario {
class ScenarioEngine;
class ScenarioSaves;
class ScenarioUi;
class Manifest;
}  // namespace scenario

namespace app {

class LiveReload;

struct GameOptions {
    std::filesystem::path dataFolder = "data";
    // Empty: engine::PersistentData's default (the user's data folder).
    std::filesystem::path saveFolder;
    // Empty: the manifest's assetHost.
    std::string assetHost;
    // PEM certificates the asset host is checked against; empty: the system's.
    std::filesystem::path assetCaBundle;
    // The stand-in adverts of a play without a driver (the window): how they behave.
    services::DesktopAdClient::Settings ads;
    // The run's engine::Random, when the host has not installed one: from this seed, or
    // from a drawn one that the log names.
    std::optional<uint64_t> seed;
    // The author's loop (LiveReload): the data folder read again when it changes on disk,
    // and its errors in an overlay on the screen.
    bool watch = false;
    // The overlay of the boot's errors without watching (the window shows it; a clean data
    // folder never does).
    bool errorOverlay = false;
};

class GameSession {
public:
    GameSession(engine::World& world, GameOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Registrations that later layers add (the game's components); run once per process
    // before any scene loads, after the engine's and the scenario engine's own.
    static void RegisterTypes(std::function<void(engine::ComponentRegistry&)> hook);
    // The engine's and the scenario engine's types, then every hook not run yet; Start calls
    // it, and so does anything that reads templates or scenes without a session (lint).
    static void RegisterAllTypes();

    bool Start(std::string* error);
    bool IsStarted() const;
    // The quit of the process: ScenarioSaves::Quit (auto-save when the switch is on), then
    // up to kQuitDownloadSeconds for the downloads under way to land in the cache. Short: a
    // closing window must not hang on a slow host, and a cut file resumes at the next start.
    void Quit();
    static constexpr double kQuitDownloadSeconds = 3.0;

    const GameOptions& Options() const { return options_; }
    engine::World& GetWorld() { return world_; }
    // Null before Start or when the start scene has none.
    scenario::ScenarioEngine* Engine() const;
    scenario::ScenarioUi* Ui() const;
    scenario::ScenarioSaves* Saves() const;
    engine::Database* Db() const;
    const scenario::Manifest* GetManifest() const;
    // Null unless the options ask for watching or the error overlay.
    LiveReload* Live() const;

    // Until a host says otherwise, texts are measured for the screenshot frame.
    static constexpr engine::Vec2 kDrawnSize{720.0f, 1280.0f};
    // The frame the host draws, in pixels: what the text measure measures for.
    void SetDrawnSize(engine::Vec2 pixels);

private:
    struct State;
    engine::World& world_;
    GameOptions options_;
    std::unique_ptr<State> state_;
};

}  // namespace app
