#pragma once
// The scenario engine in the scene: boots from a data folder (or from sheets built by the
// caller), then plays them one step per frame in its Update (frame step 5: it runs commands
// until one waits).
//
//   auto& engine = world.CreateObject("Engine").AddComponent<scenario::ScenarioEngine>();
//   engine.BootFromFolder("data");       // manifest, sheets, parameters, settings
//   engine.Boot(ScenarioAssembly::Read("data", manifest));   // the host's manifest, read once
//   engine.StartNewGame();               // at the manifest's start label
//   engine.Boot(std::move(sheets), std::move(params), std::move(settings));  // or by hand
//   engine.StartGame("Start");           // per-save parameters back to their defaults
//   engine.JumpToLabel("Chapter2");       // keeps the state
//   engine.SetCustomInputTrigger();       // ends a "WaitCustom" wait
//
// The custom input trigger lives for one frame: it is cleared at frame step 6, so one set
// before the step is seen in the same frame and one set at the end of the frame in the
// next. A wait step that sees it consumes it, so one trigger ends one wait. One set by a
// component whose Update runs after the engine's in the same frame is kept for the next
// frame instead of being lost. A jump, a load and a new game drop it with the wait: it
// belonged to the wait the story has left, and must not end the first wait of the branch.
// A result that comes later than the frame its command ran in (a dialog press, an advert)
// ends its wait through a WaitTicket, which does nothing once the story has left that wait.
//
// A tap (engine::Input pointer down), Enter or Space while a page is sending shows it whole;
// on a complete page it goes on (to the next part of a row too long for the message window,
// see PageSplitter; the backlog and OnText have the row once, whole). A tap on a Button is
// left to the button. Auto mode goes on by itself AutoPageDelay() seconds after a page is
// complete; skip shows and ends pages at once, and so does Control while it is held.
//
// Read text: a page shown whole (not skipped) is marked in ReadText(), which no new game,
// load or jump clears (ScenarioSaves keeps it with the system data). Skip passes only pages
// read before, unless SetSkipUnread: at the first unread page skip mode turns off (Control
// held waits there for a tap), and skip mode also turns off when choices show.
// While suspended (a menu screen over the story, the message window hidden) the engine does
// not step at all, and its clock (Now) stands still: a half-typed page, a Wait and auto mode's
// delay go on from where they were.
//
// A story that runs on without waiting (a loop no row of which waits) cannot freeze the game:
// one frame's step runs at most kMaxCommandsPerStep commands, and once it has run
// kTimedCommandsPerStep it stops as soon as it has spent StepBudget() seconds of real time; the
// story goes on in the next frame. The first such frame logs one error line; the frames after it
// stay quiet until the story waits or ends. What a loop asks for many times a frame is done once:
// the sound manager starts an effect (or a voice) once a frame, and auto-save refreshes asked for
// during the step are written once, at its end (see RefreshAutoSave).
//
// The place in the story (for saves) is the sheet, the nearest label row above the current
// command's row and the count of sheet rows between them; ResumeAt skips that many rows only
// when the sheet's hash still matches, else it resumes at the label (one log line). A
// check between the label and that row (a command with a GuardedParam, and no row between it
// and the place writing that parameter) runs first: the story goes on at the place once its
// wait ends, and goes where it jumps otherwise.
// ScenarioSaves keeps the saves; the time-stamp command refreshes the auto-save through
// RefreshAutoSave, which calls what SetAutoSaveRefresh installed.
//
// A boot from a folder also gives the engine what the game reaches through it: the
// BootServices its ScenarioAssembly made (the scene's managers, else stock ones: the graphic
// and sound managers, ScenarioSaves opened on the database, an AssetFileManager and a
// ChapterManager). A chapter the ChapterManager loads is added to the running script and the
// graphic layers are rebuilt with its settings. BootFromFolder is the short form for tests
// and simple hosts: it reads and assembles with what SetDatabase and SetAssetHost gave.
//   engine.SetDatabase(&db);              // null: the engine opens PersistentData's database
//   engine.SetAssetHost("https://assets.example.jp/novel");   // replaces the manifest's
//   engine.BootFromFolder("data");
//   engine.Saves()->LoadAutoSave();
// Not supported: removing a chapter, several engines.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/rx/Subscription.h"
#include "platform/rx/Unit.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/BootServices.h"
#include "platform/scenario/runtime/MessageWindowManager.h"
#include "platform/scenario/runtime/ScenarioBacklog.h"
#include "platform/scenario/runtime/ScenarioPage.h"
#include "platform/scenario/runtime/ScenarioScript.h"
#include "platform/scenario/runtime/SelectionManager.h"
#include "platform/scenario/saves/ReadTextLog.h"
#include "platform/scenario/sheets/SettingSheets.h"
#include "platform/scenario/sheets/Sheet.h"

namespace engine {
class ComponentRegistry;
class Database;
}  // namespace engine

namespace scenario {

class AssetFile;
class AssetFileManager;
class ChapterManager;
class GraphicManager;
class ScenarioAssembly;
class ScenarioSaves;
class ScreenManager;
class SoundManager;
class SoundPlayer;
struct Chapter;

struct TextEvent {
    std::string characterLabel;
    std::string nameText;
    std::string text;
};

// Where the story stands, as a save keeps it (see SaveRecord). An empty sheet: not playing.
// An empty label: no label row above, the offset counts from the sheet's first row.
struct ScenarioPlace {
    std::string sheet;
    std::string label;
    uint32_t rowOffset = 0;
    uint64_t sheetHash = 0;

    bool operator==(const ScenarioPlace&) const = default;
};

class ScenarioEngine : public engine::Component {
public:
    static constexpr int kMaxCommandsPerStep = 10000;
    // No story needs this many commands between two waits; past it the time budget counts.
    static constexpr int kTimedCommandsPerStep = 1000;
    static constexpr double kDefaultStepBudget = 0.004;  // a quarter of a 60 Hz frame

    ScenarioEngine();
    ~ScenarioEngine() override;

    // Boot: the custom-command managers' OnBootInit, then every sheet is built. Errors are
    // logged and kept in BootErrors(); the rows that built still play. A boot after the first
    // drops the chapters added before (sheets and settings); AddChapter puts them back.
    void Boot(std::vector<Sheet> scenarioSheets, ScenarioParams params, SettingSheets settings);
    // True from creation until Boot has built the sheets.
    bool IsBootLoading() const { return bootLoading_; }
    // Boots from what was read of a data folder and takes over the services it was assembled
    // with (see the header note; an assembly never assembled boots the sheets only). Every
    // error is kept in BootErrors(); what loaded still plays. False when the manifest could
    // not be read (the engine is then booted with nothing to play).
    bool Boot(ScenarioAssembly assembly);
    // Read (with the asset host of SetAssetHost), Assemble (on SetDatabase's), Boot.
    bool BootFromFolder(const std::filesystem::path& folder);
    // Set in a scene or template (see RegisterType): Start boots from it unless booted before.
    std::string _dataPath;
    // "ScenarioEngine" with its field _dataPath; the host calls it at boot.
    static void RegisterType(engine::ComponentRegistry& registry);
    // The manifest's start label; empty when booted by hand or the manifest names none.
    const std::string& StartLabel() const { return startLabel_; }
    // The manifest's title (what the title screen shows); empty when booted by hand.
    const std::string& Title() const { return title_; }
    const std::vector<std::string>& BootErrors() const { return bootErrors_; }
    const ScenarioScript& Script() const { return script_; }

    // Play.
    // Clears, then plays from `label`. False (one error line) for an unknown label.
    bool StartGame(std::string_view label);
    // StartGame at StartLabel(), or at the first row of the first sheet when it is empty.
    bool StartNewGame();
    // Plays on from `label` keeping parameters, backlog and windows; the current wait ends
    // and the custom input trigger is dropped.
    bool JumpToLabel(std::string_view label);
    // For control-flow commands: the next command to run.
    void GoToCommand(size_t index);
    void EndScenario();
    // The clear hooks of the managers, every state back to its start, then the clear event.
    void Clear();
    // The player leaves the story without ending it (back to the title or the start
    // selection): the auto-save is written while the story still stands where the player
    // was, then Clear. No ending plays.
    void LeaveStory();
    bool IsPlaying() const { return playing_; }
    bool IsEnded() const { return ended_; }
    // The command running or waiting (null when none).
    const ScenarioCommand* CurrentCommand() const;

    // Places, for saves.
    const Sheet* FindSheet(std::string_view name) const;
    // The place of the command waiting or about to run; a command running now (one that
    // refreshes the auto-save) counts as done, so a resume does not run it twice.
    ScenarioPlace CurrentPlace() const;
    // Whether ResumeAt would find the place: the sheet is loaded and the label (if any) known.
    bool CanResumeAt(const ScenarioPlace& place, std::string* error = nullptr) const;
    // Clear, then plays from the place (see the header note); false (one error line, nothing
    // changed) when CanResumeAt is false. An empty sheet clears and leaves the engine stopped.
    bool ResumeAt(const ScenarioPlace& place);

    // One scenario step; Update calls it each frame.
    void Step();

    bool IsAutoMode() const { return autoMode_; }
    void SetAutoMode(bool on) { autoMode_ = on; }
    double AutoPageDelay() const { return autoPageDelay_; }
    void SetAutoPageDelay(double seconds) { autoPageDelay_ = seconds; }
    // Skipping now: skip mode or Control held, on a page skip may pass.
    // Skipping now: switched on or held, the page read (or skip passes unread ones), and no
    // dialog or panel over the story (the player answers it first).
    bool IsSkip() const;
    bool IsSkipMode() const { return skip_; }
    void SetSkip(bool on) { skip_ = on; }
    // Whether skip passes pages never read too (the player's setting).
    bool SkipsUnread() const { return skipUnread_; }
    void SetSkipUnread(bool on) { skipUnread_ = on; }
    ReadTextLog& ReadText() { return readText_; }
    const ReadTextLog& ReadText() const { return readText_; }
    // Where the page of a text row is kept in ReadText().
    PageKey PageKeyOf(const CommandRow& row);
    // A text row is about to show its page: skip mode stops here when the page is unread.
    // CommandText calls it before anything of the row plays.
    void EnterPage(const CommandRow& row);
    // Whether the page on show had been read before it began (true once it has ended).
    bool IsPageRead() const { return !pageUnread_; }
    bool IsSuspended() const { return suspended_; }
    void SetSuspended(bool on);

    void SetCustomInputTrigger();
    bool IsCustomInputTrigger() const { return trigger_; }
    // Names the wait the story is in or about to enter; it changes whenever the story leaves
    // it (the wait ends, a jump, a load, a new game, the end). See WaitTicket.
    uint64_t WaitGeneration() const { return waitGeneration_; }
    // True (and the trigger gone) when it was set: the wait step's check.
    bool ConsumeCustomInputTrigger();

    ScenarioParams& Params() { return params_; }
    const ScenarioParams& Params() const { return params_; }
    const SettingSheets& Settings() const { return settings_; }
    ScenarioPage& Page() { return page_; }
    const ScenarioPage& Page() const { return page_; }
    ScenarioBacklog& Backlog() { return backlog_; }
    MessageWindowManager& MessageWindows() { return windows_; }
    const MessageWindowManager& MessageWindows() const { return windows_; }
    SelectionManager& Selections() { return selections_; }
    const SelectionManager& Selections() const { return selections_; }
    // The story's clock, as commands time themselves: frame-clock seconds less the time spent
    // suspended.
    double Now() const;

    // Shows a page in the current message window and adds it to the backlog with its voice.
    void ShowText(std::string_view characterLabel, std::string_view nameText, std::string_view text,
                  std::string_view voice = {});
    // The page a save showed, back in the window of that name, whole and in the backlog (after
    // ResumeAt). When the story's first page is that same one (the save was made on it), it
    // shows whole at once and is not added to the backlog again.
    void RestorePage(std::string_view window, std::string_view characterLabel,
                     std::string_view nameText, std::string_view text);

    // Real seconds one step may spend once kTimedCommandsPerStep commands have run. `clock`
    // reads seconds from any start (empty: a steady clock); tests give their own.
    void SetStepBudget(double seconds, std::function<double()> clock = {});
    double StepBudget() const { return stepBudget_; }

    void SetAutoSaveRefresh(std::function<void()> refresh) {
        autoSaveRefresh_ = std::move(refresh);
    }
    // Outside the step the refresh runs at once. Asked for by commands during the step, it
    // runs once, when the step ends (the place is then where the story stopped that frame),
    // or before the story ends or is cleared in the step, whichever comes first.
    void RefreshAutoSave();

    rx::Observable<std::string> OnJump() const { return jump_.AsObservable(); }
    rx::Observable<TextEvent> OnText() const { return text_.AsObservable(); }
    rx::Observable<rx::Unit> OnScenarioEnd() const { return end_.AsObservable(); }
    rx::Observable<rx::Unit> OnClear() const { return clear_.AsObservable(); }
    // After every Boot, once the sheets and parameters are in place.
    rx::Observable<rx::Unit> OnBoot() const { return boot_.AsObservable(); }

    // For BootFromFolder. The database must outlive the engine, or be replaced first: a
    // change (null included) closes the saves opened on the old one and lets go of the asset
    // files and chapters made on it (pictures then come from the data folder); the next
    // folder boot makes new ones.
    void SetDatabase(engine::Database* db);
    // What a change of database does, for whichever database the services were made on:
    // before the host closes it.
    void LetGoOfDatabase();
    // For BootFromFolder (an assembly brings its own): empty keeps the manifest's.
    // "file:assets" (no "//") names a folder of the data folder.
    void SetAssetHost(std::string url) { assetHost_ = std::move(url); }
    // After boot it goes to the sound manager at once; before, it waits for the boot.
    void SetSoundPlayer(std::unique_ptr<SoundPlayer> player);
    // The asset files' load-error handler (see AssetFileManager). Set before the boot, it is
    // installed on the asset files the boot makes before their first load; set later, on the
    // present ones at once, and kept for those a later boot makes.
    using AssetLoadErrorHandler = std::function<void(AssetFile&, std::function<void()> retry)>;
    void SetAssetLoadErrorHandler(AssetLoadErrorHandler handler);
    // The screens the story's entries open and close (the main game, the title); set by the
    // one wiring point (ScenarioStarter). Null until then.
    ScreenManager* Screens() const;
    void SetScreens(engine::Handle<ScreenManager> screens);
    // Null until a folder boot made them (or the scene brought them).
    ScenarioSaves* Saves() const;
    SoundManager* Sound() const;
    GraphicManager* Graphics() const;
    AssetFileManager* Files() const { return services_.Files(); }
    ChapterManager* Chapters() const { return services_.Chapters(); }
    // The asset host base joined with the manifest's platform folder; empty without a host.
    const std::string& AssetRoot() const { return services_.AssetRoot(); }
    // Declares the chapter's parameters and tables (new ones at their defaults, or at what a
    // load held for them; those that exist keep their values), adds the chapter's sheets to
    // the script and its settings to Settings(), then rebuilds the graphic layers. A wait under way
    // goes on. The chapter's sheet errors (a label that is taken, a jump to none) are logged and
    // kept in BootErrors(); a sheet whose name is loaded already is left out. The ChapterManager's
    // loads come here by themselves.
    void AddChapter(const Chapter& chapter);

    // The label a row's Command cell makes ("*Name"); nullopt for other rows.
    static std::optional<std::string_view> RowLabel(std::string_view commandCell);
    static std::optional<size_t> FindLabelRow(const Sheet& sheet, std::string_view label);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void AdvancePage(double now);
    void MarkPageRead();
    // The stop of the step's command loop for the frame's budget; logs the first of a run.
    bool OverBudget(int commands, double startedAt);
    void WritePendingAutoSave();
    double StepClock() const;
    void ResetPlayState();
    // The story leaves the wait it is in (or was about to enter).
    void LeaveWait();
    // Takes over the services an assembly made and wires the engine to them.
    void AttachServices(BootServices services);
    void BuildScript(std::vector<Sheet> scenarioSheets, ScenarioParams params,
                     SettingSheets settings);
    // The index of the first row of `sheet` whose line is not before `line`.
    static size_t RowIndexAt(const Sheet& sheet, int line);

    ScenarioParams params_;
    SettingSheets settings_;
    std::vector<Sheet> sheets_;
    ScenarioScript script_;
    std::vector<std::string> bootErrors_;
    bool bootLoading_ = true;
    std::string startLabel_;
    std::string title_;

    size_t next_ = 0;                     // the command to run next
    ScenarioCommand* waiting_ = nullptr;  // the command holding the scenario
    size_t waitingIndex_ = 0;             // its index in the script
    ScenarioCommand* running_ = nullptr;  // inside DoCommand
    size_t runningIndex_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    bool stepping_ = false;
    int64_t steppedFrame_ = -1;
    bool trigger_ = false;
    bool triggerKept_ = false;  // set after this frame's step: survives this LateUpdate
    uint64_t waitGeneration_ = 0;
    bool autoMode_ = false;
    bool skip_ = false;
    bool heldSkip_ = false;  // Control, as latched at the step
    bool skipUnread_ = false;
    bool suspended_ = false;
    double suspendedAt_ = 0;   // frame-clock seconds when the suspension began
    double suspendedFor_ = 0;  // the frame-clock seconds of suspensions that ended
    ReadTextLog readText_;
    std::optional<PageKey> pageKey_;  // the page on show (or about to show)
    bool pageUnread_ = false;         // it had not been read when it began
    std::map<std::string, uint64_t, std::less<>> sheetHashes_;
    rx::Subscription pageShown_;
    rx::Subscription pageEnded_;
    double autoPageDelay_ = 1.5;
    double stepBudget_ = kDefaultStepBudget;
    std::function<double()> stepClock_;
    bool overBudget_ = false;      // the last step stopped for the budget, not for a wait
    bool refreshPending_ = false;  // an auto-save refresh asked for during this step
    bool restoredPage_ = false;    // the page is a save's, and no page has been shown since
    // A resume's check running again: once the story reaches `after` (past the check and its
    // wait step) it goes on at `at`, the saved place.
    struct ResumeAfterCheck {
        size_t after = 0;
        size_t at = 0;
    };
    std::optional<ResumeAfterCheck> resumeAfterCheck_;

    ScenarioPage page_;
    ScenarioBacklog backlog_;
    MessageWindowManager windows_;
    SelectionManager selections_;
    std::function<void()> autoSaveRefresh_;

    rx::Subject<std::string> jump_;
    rx::Subject<TextEvent> text_;
    rx::Subject<rx::Unit> end_;
    rx::Subject<rx::Unit> clear_;
    rx::Subject<rx::Unit> boot_;

    engine::Database* db_ = nullptr;  // for BootFromFolder
    std::string assetHost_;
    std::unique_ptr<SoundPlayer> pendingPlayer_;
    engine::Handle<ScreenManager> screens_;
    BootServices services_;
    AssetLoadErrorHandler loadErrorHandler_;
    rx::Subscription chapterLoaded_;
    rx::Subscription eventPictures_;
    // Chapter sheets keep their addresses: commands built from them may point into them.
    std::vector<std::unique_ptr<Sheet>> chapterSheets_;
    // Scripts replaced by AddChapter while one of their commands was running or waiting.
    std::vector<ScenarioScript> retired_;
};

}  // namespace scenario
