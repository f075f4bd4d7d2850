/*
 * Loads chapters as a sequence spread over frames, with the parameter state saved before the first
 * load and rebuilt after the last. LoadChaptersAsync takes the snapshots and awaits each chapter,
 * RestoreParameters applies them, and only then do the download and the wait screen begin. The
 * story itself moves when that screen closes, through a callback that either jumps or starts a new
 * game.
 */
#include "game/chapters/SampleChapterTitle.h"

#include "platform/engine/Log.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/MainGameScreen.h"

void SampleChapterTitle::RegisterType(engine::ComponentRegistry& registry) {
    auto type = registry.Register<SampleChapterTitle>("SampleChapterTitle");
    AddFields(type);
    type.Field("resetParam", &SampleChapterTitle::resetParam)
        .Field("readSystemSaveData", &SampleChapterTitle::readSystemSaveData)
        .Field("readAutoSaveDataParamOnly", &SampleChapterTitle::readAutoSaveDataParamOnly)
        .Field("isAutoSaveOnQuit", &SampleChapterTitle::isAutoSaveOnQuit);
}

engine::Routine SampleChapterTitle::LoadChaptersAsync(int chapterIndex) {
    scenario::ScenarioEngine* e = Engine();
    if (!e) co_return;
    bool systemWritten = false;
    if (scenario::ScenarioSaves* saves = e->Saves()) {
        if (saves->AutoSaveOnQuit()) {
            engine::Log::Error(
                "Auto-save on quit is on: switch it off in the scenario engine's settings; the "
                "system data must not be written on quit or sleep while chapters are added");
            saves->SetAutoSaveOnQuit(false);
        }
        // systemWritten stays false when there are no saves or the setting is off, and
        // RestoreParameters relies on it to decide whether stored data may be re-read.
        if (readSystemSaveData) systemWritten = saves->WriteSystemData();
    }
    std::vector<uint8_t> perSave;
    std::vector<uint8_t> system;
    // The snapshots must be taken before the first load, since the parameters are reset
    // afterwards. With resetParam true both buffers stay empty and are not read.
    if (!resetParam) {
        perSave = e->Params().Write(scenario::ParamFile::Default);
        system = e->Params().Write(scenario::ParamFile::System);
    }

    auto joined = std::make_shared<bool>(false);
    // Chapters are awaited one at a time, in list order. For chapterIndex 2 the order is 0, 1, 2;
    // if 1 is refused, 2 is not attempted and joined is left false.
    for (int i = 0; i <= chapterIndex; ++i) {
        co_await LoadChapter(i, joined);
        if (!*joined) break;
    }
    // The engine may be gone after the frames of the loads.
    e = Engine();
    if (!e) co_return;
    // Even a refused chapter leaves those before it joined: the parameters follow them.
    RestoreParameters(perSave, system, systemWritten);
    if (!*joined) co_return;

    LogMissingFiles();
    DownloadAll();
    const std::string label = startLabel[static_cast<size_t>(chapterIndex)];
    // Carried-over or auto-saved parameters would be pointless if the story then began as a new
    // game, so either setting selects the jump.
    const bool keepState = !resetParam || readAutoSaveDataParamOnly;
    OpenLoadWait([self = engine::Handle<SampleChapterTitle>(this), label, keepState] {
        // Both the loader and the game screen are looked up when the wait screen closes, as either
        // may have gone by then; without them nothing starts.
        SampleChapterTitle* loader = self.Get();
        scenario::MainGameScreen* game = loader ? loader->mainGame.Get() : nullptr;
        if (!game) return;
        if (keepState)
            game->JumpTo(label);
        else
            game->StartNewGame(label);
    });
}

// Applies the parameter sources in layers, so the order matters: defaults, then the snapshots,
// then the auto-save's values, then the stored system data. A later source overrides what it
// shares with an earlier one.
void SampleChapterTitle::RestoreParameters(const std::vector<uint8_t>& perSave,
                                           const std::vector<uint8_t>& system, bool systemWritten) {
    scenario::ScenarioEngine* e = Engine();
    scenario::ScenarioParams& params = e->Params();
    params.ResetToDefaults();
    std::string error;
    if (!resetParam) {
        // The system snapshot is read only if the per-save one succeeded, so error describes the
        // first failure.
        if (!params.Read(scenario::ParamFile::Default, perSave, error) ||
            !params.Read(scenario::ParamFile::System, system, error))
            engine::Log::Error("Chapter load: parameters not carried over: " + error);
    }
    scenario::ScenarioSaves* saves = e->Saves();
    if (readAutoSaveDataParamOnly && saves && saves->Manager()) {
        auto autoSave = saves->Manager()->ReadAutoSave();
        if (autoSave.Ok() && autoSave.value &&
            !params.Read(scenario::ParamFile::Default, autoSave.value->params, error))
            engine::Log::Error("Chapter load: the auto-save's parameters not read: " + error);
    }
    // Re-reading after a failed write would put the older stored data over this session's.
    if (readSystemSaveData && saves) {
        if (systemWritten)
            saves->ReloadSystemData();
        else
            engine::Log::Error(
                "Chapter load: the system data was not written, so it is not re-read");
    }
    if (saves) saves->SetAutoSaveOnQuit(isAutoSaveOnQuit);
}
