/*
 * Plays a story: turns sheets into one list of commands and runs them frame by frame. A boot fills
 * script_, params_ and settings_; StartGame, StartNewGame or ResumeAt then sets next_, and Step
 * runs commands from there until one waits. waiting_ and running_ are bare pointers to commands of
 * a script, so whoever replaces script_ must clear them or keep the old script alive. While
 * bootLoading_ is set, starting, jumping, resuming and adding chapters are refused.
 */
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/runtime/PageSplitter.h"
#include "platform/scenario/runtime/ScenarioAssembly.h"
#include "platform/scenario/runtime/ScenarioServices.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "platform/scenario/sheets/Manifest.h"
#include "platform/scenario/stage/GraphicManager.h"
#include "platform/scenario/stage/SoundManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/World.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CommandSelection.h"
#include "platform/scenario/commands/CustomCommandManagerBase.h"
#include "platform/scenario/saves/SaveRecord.h"

namespace scenario {

// The callbacks capture this. A choice made by the player takes the same way as a jump in the
// script, through JumpToLabel.
ScenarioEngine::ScenarioEngine() {
    selections_.SetJump([this](const std::string& label) { JumpToLabel(label); });
    pageShown_ = page_.OnEndText().Subscribe([this](const ScenarioPage*) { MarkPageRead(); });
    // Past the page, what lies between it and the next one (a timed wait) is no unread text.
    pageEnded_ = page_.OnEndPage().Subscribe([this](const ScenarioPage*) { pageUnread_ = false; });
}

ScenarioEngine::~ScenarioEngine() {
    chapterLoaded_.Dispose();
    pageShown_.Dispose();
    pageEnded_.Dispose();
}

// Forgets the start label of an earlier folder boot, so StartNewGame begins at the first command
// of these sheets.
void ScenarioEngine::Boot(std::vector<Sheet> scenarioSheets, ScenarioParams params,
                          SettingSheets settings) {
    startLabel_.clear();
    title_.clear();
    BuildScript(std::move(scenarioSheets), std::move(params), std::move(settings));
}

// Sets bootLoading_ before anything is read, so a chapter or a start request that comes in during
// assembly is turned away and not applied to the script about to be replaced.
bool ScenarioEngine::BootFromFolder(const std::filesystem::path& folder) {
    bootLoading_ = true;
    ScenarioAssembly assembly = ScenarioAssembly::Read(folder, assetHost_);
    assembly.Assemble(*this, db_);
    return Boot(std::move(assembly));
}

// Returns true once there is a manifest, even if sheets had errors; those are in bootErrors_.
bool ScenarioEngine::Boot(ScenarioAssembly assembly) {
    bootLoading_ = true;
    std::vector<std::string> errors = assembly.TakeErrors();  // Read has logged them
    startLabel_ = assembly.StartLabel();
    title_ = assembly.GetManifest() ? assembly.GetManifest()->title : std::string();
    const bool assembled = assembly.IsAssembled();
    BootServices services = assembly.TakeServices();
    BuildScript(assembly.TakeScenarioSheets(), assembly.TakeParams(), assembly.TakeSettings());
    // BuildScript overwrites bootErrors_ with the script's errors, so the assembly's are held
    // aside and joined here, in front of them.
    errors.insert(errors.end(), std::make_move_iterator(bootErrors_.begin()),
                  std::make_move_iterator(bootErrors_.end()));
    bootErrors_ = std::move(errors);
    // Has to follow BuildScript, because attaching reads the new settings_ and script_. The boot
    // event has gone out by then, so its subscribers run before this call.
    if (assembled) AttachServices(std::move(services));
    return assembly.GetManifest() != nullptr;
}

void ScenarioEngine::AttachServices(BootServices services) {
    // Asked now, because the next steps move the services away.
    const bool newFiles = services.Files() != nullptr;
    if (newFiles) chapterLoaded_.Dispose();  // the old chapters go with the old files
    services_.Adopt(std::move(services));
    // The handler is kept in the engine, so it carries over to file managers that arrive later.
    if (newFiles && loadErrorHandler_) Files()->SetLoadErrorHandler(loadErrorHandler_);
    if (newFiles && Chapters())
        chapterLoaded_ = Chapters()->OnChapterLoaded().Subscribe(
            [this](const std::shared_ptr<const Chapter>& c) {
                if (c) AddChapter(*c);
            });
    GraphicManager& graphics = *services_.Graphics();
    SoundManager& sound = *services_.Sound();
    // A player set before there was a sound manager has waited in pendingPlayer_ until now.
    if (pendingPlayer_) sound.SetPlayer(std::move(pendingPlayer_));
    ScenarioServices::Attach(*this, &graphics, &sound);
    graphics.RebuildLayers(settings_);
    graphics.PreloadScript(script_);
    // An event picture shown counts as seen for the gallery, whoever drew it.
    eventPictures_ = graphics.OnEventPictureShown().Subscribe([this](const std::string& picture) {
        if (ScenarioSaves* saves = Saves()) saves->MarkEventSeen(picture);
    });
}

void ScenarioEngine::SetDatabase(engine::Database* db) {
    if (db == db_) return;
    db_ = db;
    LetGoOfDatabase();
}

// Chapters that load after this no longer reach AddChapter, until AttachServices subscribes again.
void ScenarioEngine::LetGoOfDatabase() {
    chapterLoaded_.Dispose();
    services_.LetGoOfDatabase();
}

void ScenarioEngine::SetAssetLoadErrorHandler(AssetLoadErrorHandler handler) {
    loadErrorHandler_ = std::move(handler);
    if (AssetFileManager* files = Files()) files->SetLoadErrorHandler(loadErrorHandler_);
}

// Ownership goes to the sound manager if there is one, or else stays here until AttachServices
// hands it on.
void ScenarioEngine::SetSoundPlayer(std::unique_ptr<SoundPlayer> player) {
    if (SoundManager* sound = Sound())
        sound->SetPlayer(std::move(player));
    else
        pendingPlayer_ = std::move(player);
}

ScreenManager* ScenarioEngine::Screens() const {
    return screens_.Get();
}

void ScenarioEngine::SetScreens(engine::Handle<ScreenManager> screens) {
    screens_ = std::move(screens);
}

ScenarioSaves* ScenarioEngine::Saves() const {
    return services_.Saves();
}

SoundManager* ScenarioEngine::Sound() const {
    return ScenarioServices::Sound(*this);
}

GraphicManager* ScenarioEngine::Graphics() const {
    return ScenarioServices::Graphics(*this);
}

// Merges the chapter's parameters and settings, appends its sheets and parses all sheets afresh.
// Parsing comes last because the parser works from settings_, which must already know the
// chapter's files, layers and characters.
void ScenarioEngine::AddChapter(const Chapter& chapter) {
    if (bootLoading_) {
        engine::Log::Error("scenario: chapter " + chapter.url + " arrived before the boot");
        return;
    }
    std::vector<std::string> declared;
    ChapterManager::DeclareParameters(chapter, params_, declared);
    for (const std::string& e : declared) engine::Log::Error(e);
    bootErrors_.insert(bootErrors_.end(), declared.begin(), declared.end());
    std::vector<std::string> repeated;  // the chapter's own read logged these
    if (chapter.filesSheet) settings_.ReadFiles(*chapter.filesSheet, repeated);
    if (chapter.layersSheet) settings_.ReadLayers(*chapter.layersSheet, repeated);
    if (chapter.charactersSheet) settings_.ReadCharacters(*chapter.charactersSheet, repeated);
    if (chapter.particlesSheet) settings_.ReadParticles(*chapter.particlesSheet, repeated);
    for (const Sheet& sheet : chapter.scenarioSheets) {
        // Places and page keys find a sheet by name, so names must be unique. This also catches
        // two sheets of the same name within one chapter, as each is added before the next is
        // checked.
        if (FindSheet(sheet.Name())) {
            engine::Log::Error(chapter.url + ": a sheet named \"" + sheet.Name() +
                               "\" is loaded already; the chapter's copy is left out");
            continue;
        }
        // Held by pointer, so a sheet keeps its address when the vector grows.
        chapterSheets_.push_back(std::make_unique<Sheet>(sheet));
    }

    // The sheets before the chapter's build into the same commands at the same indices, so
    // the place (next_, waitingIndex_) stays valid; the command now waiting or running is
    // an object of the old script, kept alive until the story has moved past it.
    std::vector<const Sheet*> sheets;
    sheets.reserve(sheets_.size() + chapterSheets_.size());
    for (const Sheet& sheet : sheets_) sheets.push_back(&sheet);
    for (const auto& sheet : chapterSheets_) sheets.push_back(sheet.get());
    ScenarioScript rebuilt = CommandParser(settings_).Parse(sheets);
    // The earlier sheets give the same errors again, in front. With 2 errors known and 3 after the
    // rebuild, only the one at index 2 is reported.
    const size_t known = script_.Errors().size();
    for (size_t i = known; i < rebuilt.Errors().size(); ++i) {
        engine::Log::Error(rebuilt.Errors()[i]);
        bootErrors_.push_back(rebuilt.Errors()[i]);
    }
    // Moving the script leaves its command objects where they are, so waiting_ and running_ still
    // point at live commands. Step drops the retired scripts later.
    if (waiting_ || running_) retired_.push_back(std::move(script_));
    script_ = std::move(rebuilt);
    if (GraphicManager* graphics = Graphics()) {
        graphics->RebuildLayers(settings_);
        graphics->PreloadScript(script_);
    }
}

// Shared by both boots. The order matters: play state goes first, then the old data, then the
// parse, and bootLoading_ is cleared last.
void ScenarioEngine::BuildScript(std::vector<Sheet> scenarioSheets, ScenarioParams params,
                                 SettingSheets settings) {
    bootLoading_ = true;
    // Comes before script_ is emptied, since waiting_ and running_ point at its commands.
    ResetPlayState();
    script_ = ScenarioScript();
    params_ = std::move(params);
    settings_ = std::move(settings);
    sheets_ = std::move(scenarioSheets);
    // The chapters' settings went with the old ones: their sheets go too, or FindSheet would
    // name sheets the new script lacks. A host that boots again adds them back (AddChapter).
    chapterSheets_.clear();
    // The hashes are cached by sheet name, and a new sheet may bear an old name.
    sheetHashes_.clear();
    // Managers are called while bootLoading_ is still set, so a start or jump from OnBootInit is
    // refused.
    for (CustomCommandManagerBase* manager :
         GetWorld().FindObjectsOfType<CustomCommandManagerBase>())
        manager->OnBootInit();
    std::vector<const Sheet*> sheets;
    sheets.reserve(sheets_.size());
    for (const Sheet& sheet : sheets_) sheets.push_back(&sheet);
    script_ = CommandParser(settings_).Parse(sheets);
    bootErrors_ = script_.Errors();
    for (const std::string& error : bootErrors_) engine::Log::Error(error);
    // Cleared before the event, so a subscriber can start the game at once.
    bootLoading_ = false;
    boot_.OnNext(rx::Unit{});
}

// The checks come before any change, so an unknown label leaves a running story as it was.
bool ScenarioEngine::StartGame(std::string_view label) {
    if (bootLoading_ || !script_.HasLabel(label)) {
        engine::Log::Error(bootLoading_
                               ? "scenario: cannot start before the engine has booted"
                               : "scenario: unknown start label '" + std::string(label) + "'");
        return false;
    }
    params_.ResetToDefaults(ParamFile::Default);
    Clear();
    // Comes after Clear, which sets next_ back to 0 and stops play.
    return JumpToLabel(label);
}

bool ScenarioEngine::StartNewGame() {
    if (!startLabel_.empty()) return StartGame(startLabel_);
    if (bootLoading_ || script_.Size() == 0) {
        engine::Log::Error("scenario: nothing to start (not booted, or no sheet loaded)");
        return false;
    }
    params_.ResetToDefaults(ParamFile::Default);
    Clear();
    // Begins at the first command of the first sheet. Unlike a start by label, this raises no jump
    // event.
    next_ = 0;
    playing_ = true;
    return true;
}

// Looks through the boot sheets first, then the chapters' sheets. Null means that no loaded sheet
// has the name.
const Sheet* ScenarioEngine::FindSheet(std::string_view name) const {
    for (const Sheet& sheet : sheets_)
        if (sheet.Name() == name) return &sheet;
    for (const auto& sheet : chapterSheets_)
        if (sheet->Name() == name) return sheet.get();
    return nullptr;
}

size_t ScenarioEngine::RowIndexAt(const Sheet& sheet, int line) {
    const std::vector<SheetRow>& rows = sheet.Rows();
    return static_cast<size_t>(
        std::lower_bound(rows.begin(), rows.end(), line,
                         [](const SheetRow& row, int l) { return row.line < l; }) -
        rows.begin());
}

std::optional<std::string_view> ScenarioEngine::RowLabel(std::string_view commandCell) {
    if (commandCell.empty() || commandCell.front() != '*') return std::nullopt;
    return CommandRow::LabelText(commandCell);
}

// The first row with the label wins. A row that is no label yields nullopt, which never equals a
// label, not even an empty one.
std::optional<size_t> ScenarioEngine::FindLabelRow(const Sheet& sheet, std::string_view label) {
    std::optional<size_t> column = sheet.Column("Command");
    const std::vector<SheetRow>& rows = sheet.Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (RowLabel(rows[i].Cell(column)) == label) return i;
    return std::nullopt;
}

// Describes the place as the nearest label above the command plus a count of rows, which ResumeAt
// turns back into a command. The place stays empty when nothing plays, when the script is at its
// end or when the sheet is not found.
ScenarioPlace ScenarioEngine::CurrentPlace() const {
    ScenarioPlace place;
    if (!playing_) return place;
    size_t index = waiting_ ? waitingIndex_ : next_;
    if (index >= script_.Size()) return place;
    // Choices on show: the place is the run's first Selection, so a resume offers them all.
    while (index > 0 && dynamic_cast<const CommandSelection*>(&script_.At(index)) &&
           dynamic_cast<const CommandSelection*>(&script_.At(index - 1)) &&
           !static_cast<const CommandSelection&>(script_.At(index - 1)).ShowsChoices())
        --index;
    const CommandRow& row = script_.At(index).Row();
    const Sheet* sheet = FindSheet(row.SheetName());
    if (!sheet) return place;
    place.sheet = sheet->Name();
    place.sheetHash = SaveRecord::SheetHash(*sheet);
    // The sheet's own end command sits past the last row: it counts as rows.size().
    size_t at = RowIndexAt(*sheet, row.Line());
    std::optional<size_t> column = sheet->Column("Command");
    size_t labelRow = 0;
    bool found = false;
    // Starts at the row above the command, so at may be rows.size() and 0 simply skips the loop. A
    // command on a label's own row is counted from the label before it.
    for (size_t i = at; i-- > 0;) {
        if (auto label = RowLabel(sheet->Rows()[i].Cell(column))) {
            place.label = std::string(*label);
            labelRow = i;
            found = true;
            break;
        }
    }
    // With the label on row 3 and the command on row 7 the offset is 4. With no label above, row 7
    // gives 8, as the count then starts one row before the first.
    place.rowOffset = static_cast<uint32_t>(found ? at - labelRow : at + 1);
    return place;
}

// Only checks and changes nothing. An empty place is fine, as it stands for no story running. The
// label is sought in the whole script; ResumeAt handles one that is in another sheet.
bool ScenarioEngine::CanResumeAt(const ScenarioPlace& place, std::string* error) const {
    std::string problem;
    if (bootLoading_)
        problem = "the engine has not booted";
    else if (place.sheet.empty())
        return true;
    else if (!FindSheet(place.sheet))
        problem = "no sheet \"" + place.sheet + "\" is loaded";
    else if (!place.label.empty() && !script_.HasLabel(place.label))
        problem = "sheet \"" + place.sheet + "\" has no label \"" + place.label + "\"";
    if (problem.empty()) return true;
    if (error) *error = problem;
    return false;
}

// Checks first, so a refused resume leaves the running story alone. Clear then empties the page,
// the windows and the backlog, so RestorePage has to come after this call. Unlike StartGame, it
// does not reset the parameters.
bool ScenarioEngine::ResumeAt(const ScenarioPlace& place) {
    std::string error;
    if (!CanResumeAt(place, &error)) {
        engine::Log::Error("scenario: cannot resume: " + error);
        return false;
    }
    Clear();
    if (place.sheet.empty()) return true;
    const Sheet& sheet = *FindSheet(place.sheet);

    SaveRecord saved;
    saved.sheet = place.sheet;
    saved.label = place.label;
    saved.rowOffset = place.rowOffset;
    saved.sheetHash = place.sheetHash;
    uint32_t offset = saved.ResumeOffset(sheet);

    // Without a label the place counts from a row before the first one.
    size_t start = 0;
    size_t targetRow = offset;
    if (place.label.empty()) {
        while (start < script_.Size() && script_.At(start).Row().SheetName() != place.sheet)
            ++start;
        // Undoes the extra one from CurrentPlace: offset 8 means row 7, and 0 means the start of
        // the sheet.
        targetRow = offset > 0 ? offset - 1 : 0;
    } else {
        // CanResumeAt has already made sure that the label is known.
        start = *script_.FindLabel(place.label);
        std::optional<size_t> labelRow = FindLabelRow(sheet, place.label);
        // A label on row 3 with offset 4 leads back to row 7.
        targetRow = labelRow ? *labelRow + offset : 0;
        if (!labelRow) offset = 0;  // the label is in another sheet: play from it
    }
    size_t index = start;
    // Walks on to the first command at or past the target row without leaving the sheet. The cap
    // at rows.size() lets a target beyond the last row stop at the sheet's own end command, which
    // counts as that row.
    if (offset > 0)
        while (index + 1 < script_.Size() && script_.At(index).Row().SheetName() == place.sheet &&
               RowIndexAt(sheet, script_.At(index).Row().Line()) <
                   std::min(targetRow, sheet.Rows().size()))
            ++index;
    next_ = index;
    // Looks back for the nearest command that guards a parameter. If nothing between it and the
    // place writes that parameter, the story restarts at the check, and Step hops to the saved
    // place once the check has passed. If something does, the check is over and the resume goes
    // straight to the place.
    for (size_t i = index; i-- > start;) {
        const ScenarioCommand& check = script_.At(i);
        const std::string_view guarded = check.GuardedParam();
        if (guarded.empty()) continue;
        bool spent = false;  // the rows it guards have already been paid for
        for (size_t j = i + 1; j < index && !spent; ++j) spent = script_.At(j).WritesParam(guarded);
        if (spent) break;
        // The wait step right behind the check belongs to it. For a waiting check at 10 and a
        // place at 14, commands 10 and 11 run, and at 12 Step hops to 14. A place at 11 needs no
        // hop.
        const size_t after = i + 1 + (check.WaitsForTrigger() ? 1 : 0);
        // Saved at the check's own wait step: running the check is the whole resume.
        if (index > after) resumeAfterCheck_ = ResumeAfterCheck{after, index};
        next_ = i;
        break;
    }
    playing_ = true;
    ended_ = false;
    if (!place.label.empty()) jump_.OnNext(place.label);
    return true;
}

// An unknown label is logged and changes nothing, so the story goes on where it was. When a
// running command jumps, Step has already moved next_ on, and the target set here replaces that.
bool ScenarioEngine::JumpToLabel(std::string_view label) {
    std::optional<size_t> at = bootLoading_ ? std::nullopt : script_.FindLabel(label);
    if (!at) {
        std::string message = "unknown label '" + std::string(label) + "'";
        const ScenarioCommand* from = CurrentCommand();
        engine::Log::Error(from ? from->ToErrorString(message) : "scenario: " + message);
        return false;
    }
    next_ = *at;
    LeaveWait();
    // A trigger set just before the jump was for the wait left behind (a command that sets
    // it and then jumps); the branch's first wait must not see it.
    trigger_ = false;
    triggerKept_ = false;
    selections_.Reset();
    page_.End();
    restoredPage_ = false;
    // The player has left the path of the check, so the hop behind it must not happen any more.
    resumeAfterCheck_.reset();
    playing_ = true;
    ended_ = false;
    jump_.OnNext(std::string(label));
    return true;
}

// Moves the place alone: page, choices and trigger stay as they are. An index past the end makes
// the next step end the story.
void ScenarioEngine::GoToCommand(size_t index) {
    next_ = index;
    LeaveWait();
}

// The counter goes up on each call, even when nothing was waiting.
void ScenarioEngine::LeaveWait() {
    waiting_ = nullptr;
    ++waitGeneration_;
}

void ScenarioEngine::EndScenario() {
    if (!playing_) return;
    if (refreshPending_) {
        // The state the step reached, with the place at the command that ends it (not after
        // it, which may be the next sheet): a resume there ends the story again.
        refreshPending_ = running_ != nullptr;
        // CurrentPlace goes by next_ while a command runs, so next_ points at the ending command
        // just for the write.
        const size_t after = next_;
        next_ = runningIndex_;
        WritePendingAutoSave();
        next_ = after;
    }
    // Cleared only after the write, because CurrentPlace gives an empty place once playing_ is
    // false.
    playing_ = false;
    ended_ = true;
    LeaveWait();
    page_.End();
    end_.OnNext(rx::Unit{});
}

// Saves first, since after Clear there is no place left to record.
void ScenarioEngine::LeaveStory() {
    if (ScenarioSaves* saves = Saves()) saves->RefreshAutoSave();
    Clear();
}

// Managers are told before the play state is reset, so they can still look at it, and the event
// goes out last, when all is empty. Parameters are not reset here; StartGame and StartNewGame do
// that themselves.
void ScenarioEngine::Clear() {
    WritePendingAutoSave();  // the state asked for, before it goes
    for (CustomCommandManagerBase* manager :
         GetWorld().FindObjectsOfType<CustomCommandManagerBase>())
        manager->OnClear();
    ResetPlayState();
    if (GraphicManager* graphics = ScenarioServices::Graphics(*this)) graphics->Clear();
    if (SoundManager* sound = ScenarioServices::Sound(*this)) sound->StopAll();
    clear_.OnNext(rx::Unit{});
}

// Raises no event and writes no save, which is why Clear deals with a pending save beforehand.
// Skip, auto mode and suspension are not touched.
void ScenarioEngine::ResetPlayState() {
    next_ = 0;
    LeaveWait();
    running_ = nullptr;
    playing_ = false;
    ended_ = false;
    overBudget_ = false;
    refreshPending_ = false;
    restoredPage_ = false;
    resumeAfterCheck_.reset();
    trigger_ = false;
    triggerKept_ = false;
    page_.Reset();
    pageKey_.reset();
    pageUnread_ = false;
    backlog_.Clear();
    windows_.Reset();
    selections_.Reset();
}

const ScenarioCommand* ScenarioEngine::CurrentCommand() const {
    return running_ ? running_ : waiting_;
}

// Story time, which stands still while suspended. Suspended at 10 and let go at 14, it reads 10
// throughout, and at clock time 15 it reads 11, so page timing does not leap.
double ScenarioEngine::Now() const {
    const double frame = GetWorld().Clock().seconds;
    return (suspended_ ? suspendedAt_ : frame) - suspendedFor_;
}

void ScenarioEngine::SetSuspended(bool on) {
    // A repeated call must not move suspendedAt_, or part of the pause would count as story time.
    if (on == suspended_) return;
    const double frame = GetWorld().Clock().seconds;
    if (on)
        suspendedAt_ = frame;
    else
        suspendedFor_ += frame - suspendedAt_;
    suspended_ = on;
}

// The hash is worked out once per sheet and kept until the next boot. That holds because
// AddChapter refuses a second sheet of the same name.
PageKey ScenarioEngine::PageKeyOf(const CommandRow& row) {
    PageKey key;
    key.sheet = row.SheetName();
    const Sheet* sheet = FindSheet(key.sheet);
    if (!sheet) return key;
    auto hash = sheetHashes_.find(key.sheet);
    if (hash == sheetHashes_.end())
        hash = sheetHashes_.emplace(key.sheet, SaveRecord::SheetHash(*sheet)).first;
    key.sheetHash = hash->second;
    key.row = static_cast<uint32_t>(RowIndexAt(*sheet, row.Line()));
    return key;
}

void ScenarioEngine::EnterPage(const CommandRow& row) {
    pageKey_ = PageKeyOf(row);
    // Taken before the page is marked as read, and it stays set until the page ends, so skip does
    // not start on a page just because its text has finished showing.
    pageUnread_ = !readText_.IsRead(*pageKey_);
    if (pageUnread_ && !skipUnread_) skip_ = false;
}

void ScenarioEngine::MarkPageRead() {
    // A page skipped past was not read, even though it was shown whole for an instant.
    if (pageKey_ && !IsSkip()) readText_.MarkRead(*pageKey_);
}

// Puts a page into the current window and starts typing it out. After a resume, the command that
// showed the saved page runs again; that page is recognised, shown whole and not added to the
// backlog twice.
void ScenarioEngine::ShowText(std::string_view characterLabel, std::string_view nameText,
                              std::string_view text, std::string_view voice) {
    // The flag is used up by the first page shown, whether or not it matches. The comparison must
    // come before Begin, which replaces the page's text.
    const bool again = std::exchange(restoredPage_, false) &&
                       page_.CharacterLabel() == characterLabel && page_.NameText() == nameText &&
                       page_.Text() == text;
    // A page shown by another way than a text row is keyed by the row running it.
    if (running_ && (!pageKey_ || *pageKey_ != PageKeyOf(running_->Row())))
        EnterPage(running_->Row());
    if (!again) backlog_.Add(characterLabel, nameText, text, voice);
    MessageWindow& window = windows_.Current();
    window.SetVisible(true);
    window.SetNameText(nameText);
    window.SetText({});
    page_.Begin(characterLabel, nameText, text, Now(),
                PageSplitter::Split(text, window.TextArea()));
    // The player read this page before the save; typing it out again would only make them wait.
    if (again) page_.ShowAll(Now());
    window.SetText(page_.ShownText());
    text_.OnNext(TextEvent{std::string(characterLabel), std::string(nameText), std::string(text)});
}

void ScenarioEngine::RestorePage(std::string_view window, std::string_view characterLabel,
                                 std::string_view nameText, std::string_view text) {
    // Added without a voice, so this entry cannot be replayed.
    backlog_.Add(characterLabel, nameText, text);
    MessageWindow& shown =
        windows_.ChangeCurrent(window.empty() ? MessageWindowManager::kDefaultName : window);
    shown.SetVisible(true);
    shown.SetNameText(nameText);
    page_.Restore(characterLabel, nameText, text, Now(),
                  PageSplitter::Split(text, shown.TextArea()));
    shown.SetText(page_.ShownText());
    // Tells the next ShowText that this page may come again.
    restoredPage_ = true;
}

void ScenarioEngine::SetCustomInputTrigger() {
    trigger_ = true;
    // Set by a component updated after the engine in this frame: the step has passed, so
    // keep it for the next frame's step rather than clear it unseen at step 6.
    if (!stepping_ && steppedFrame_ == GetWorld().Clock().frame &&
        GetWorld().CurrentStep() == engine::FrameStep::Update)
        triggerKept_ = true;
}

// Dropping both flags lets one trigger release one wait only.
bool ScenarioEngine::ConsumeCustomInputTrigger() {
    if (!trigger_) return false;
    trigger_ = false;
    triggerKept_ = false;
    return true;
}

void ScenarioEngine::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<ScenarioEngine>("ScenarioEngine")
        .Field("_dataPath", &ScenarioEngine::_dataPath);
}

void ScenarioEngine::Start() {
    // Once a boot has gone through, bootLoading_ is false, so a host that booted the engine itself
    // keeps its script.
    if (bootLoading_ && !_dataPath.empty()) BootFromFolder(_dataPath);
}

void ScenarioEngine::OnDestroy() {
    // Dropped before the files are released, so no chapter arrives while they go.
    chapterLoaded_.Dispose();
    services_.ReleaseAssetFiles();
    services_.CloseSavesOnOwnDatabase();
}

void ScenarioEngine::Update() {
    Step();
}

// A trigger lasts until the end of the frame whose step could see it. Set after the step of frame
// 7, it loses only the kept mark here, is seen by the step of frame 8 and is cleared at that
// frame's end.
void ScenarioEngine::LateUpdate() {
    if (triggerKept_)
        triggerKept_ = false;
    else
        trigger_ = false;
}

// Skipping needs the switch or the held key, and also a page already read unless unread text may
// be skipped. A panel over the story stops it without changing the switch.
bool ScenarioEngine::IsSkip() const {
    if (!(skip_ || heldSkip_) || !(skipUnread_ || !pageUnread_)) return false;
    return !engine::ModalPanel::BlocksTaps(GetWorld());
}

// Moves the open page on by one frame; the first case that applies wins: panel, skip, tap, then
// plain typing. The window gets the shown text in each case.
void ScenarioEngine::AdvancePage(double now) {
    if (!page_.IsOpen()) return;
    const engine::Input& input = GetWorld().GetInput();
    // A tap that presses a button (menu, auto, skip) is the button's, not the page's; while a
    // dialog or a panel over the story is up, every tap and key is the panel's.
    // Auto waits too (skip does by itself): the player is answering the panel, not reading on.
    const bool held = engine::ModalPanel::BlocksTaps(GetWorld());
    const bool tapped =
        !held && ((input.PointerDown() &&
                   !engine::PointerDispatcher::ButtonAt(GetWorld(), input.PointerPosition())) ||
                  input.KeyDown(engine::Key::Return) || input.KeyDown(engine::Key::Space));
    if (held) {
        page_.Update(now);
    } else if (IsSkip()) {
        page_.ShowAll(now);
        page_.End();
    } else if (tapped) {
        // The first tap finishes the typing, and the next one turns the page.
        if (page_.IsSending())
            page_.ShowAll(now);
        else
            page_.Advance(now);
    } else {
        page_.Update(now);
        // Counted from the moment the text was complete: with a delay of 2 and text complete at
        // 10, the page moves on at the first step from 12 on.
        if (!page_.IsSending() && autoMode_ && now - page_.CompletedAt() >= autoPageDelay_)
            page_.Advance(now);
    }
    windows_.Current().SetText(page_.ShownText());
}

void ScenarioEngine::SetStepBudget(double seconds, std::function<double()> clock) {
    stepBudget_ = seconds;
    stepClock_ = std::move(clock);
}

// The clock handed to SetStepBudget takes precedence; without one, real time from the steady clock
// is used.
double ScenarioEngine::StepClock() const {
    if (stepClock_) return stepClock_();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Put off during a step, when next_ already points past the running command. Several requests
// within one step make a single write.
void ScenarioEngine::RefreshAutoSave() {
    if (stepping_)
        refreshPending_ = true;
    else if (autoSaveRefresh_)
        autoSaveRefresh_();
}

void ScenarioEngine::WritePendingAutoSave() {
    if (!refreshPending_) return;
    // Cleared before the callback, so a nested call does not write again.
    refreshPending_ = false;
    if (autoSaveRefresh_) autoSaveRefresh_();
}

// Below kTimedCommandsPerStep the clock is not even read; from there on the time decides, and at
// kMaxCommandsPerStep the step yields in any case. The error is logged once for a row of frames
// that yield, as overBudget_ stays set until a step ends without yielding.
bool ScenarioEngine::OverBudget(int commands, double startedAt) {
    if (commands < kTimedCommandsPerStep) return false;
    if (commands < kMaxCommandsPerStep && StepClock() - startedAt <= stepBudget_) return false;
    if (!overBudget_) {
        const ScenarioCommand& at = script_.At(next_);
        engine::Log::Error(at.ToErrorString(
            "the story ran " + std::to_string(commands) +
            " commands in one frame without a wait (a loop that never waits?); it goes on in "
            "the next frame"));
    }
    overBudget_ = true;
    return true;
}

// One frame of the story: the page moves first, then the waiting command is asked whether it is
// done, then commands run until one waits, the story ends or the budget is spent.
void ScenarioEngine::Step() {
    if (!playing_ || suspended_) {
        heldSkip_ = false;
        return;
    }
    heldSkip_ = GetWorld().GetInput().KeyHeld(engine::Key::Control);
    // Switched on over an unread page: there is nothing to skip, the reader reads on.
    if (skip_ && !skipUnread_ && pageUnread_ && page_.IsOpen()) skip_ = false;
    steppedFrame_ = GetWorld().Clock().frame;
    stepping_ = true;
    // Comes before the wait is checked, so a command that waits for the page can go on in the same
    // frame as the tap.
    AdvancePage(Now());

    bool yielded = false;
    ScenarioCommand* held = waiting_;
    if (!held || !held->Wait(*this)) {
        // Wait may itself have jumped, which has already left the wait; the comparison avoids
        // leaving it a second time.
        if (held && waiting_ == held) LeaveWait();
        const double startedAt = StepClock();
        int count = 0;
        while (playing_ && !waiting_) {
            // Tested before OverBudget, which reads the command at next_ for its message.
            if (next_ >= script_.Size()) {
                EndScenario();
                break;
            }
            if (OverBudget(count, startedAt)) {
                yielded = true;
                break;
            }
            ++count;
            if (!retired_.empty() && !running_) retired_.clear();  // nothing of theirs runs now
            if (resumeAfterCheck_ && next_ == resumeAfterCheck_->after) {
                next_ = resumeAfterCheck_->at;
                resumeAfterCheck_.reset();
            }
            // Moved on before the command runs, so a jump inside it is not overwritten.
            size_t index = next_++;
            // Taken as a pointer to the command itself, because DoCommand may bring in a chapter
            // that replaces script_. AddChapter then keeps the old script alive, as running_ is
            // set.
            ScenarioCommand* command = script_.Commands()[index].get();
            running_ = command;
            runningIndex_ = index;
            command->DoCommand(*this);
            running_ = nullptr;
            // The command may have ended or cleared the story, and then there is nothing left to
            // wait for.
            if (!playing_) break;
            // Asked right away: a command with nothing to wait for lets the next one run in the
            // same frame.
            if (command->Wait(*this)) {
                waiting_ = command;
                waitingIndex_ = index;
            }
        }
    }
    if (!yielded) overBudget_ = false;
    // Choices are for the player to make, whatever skip was doing.
    if (skip_ && selections_.IsShowing()) skip_ = false;
    stepping_ = false;
    // The place is settled now, either at a waiting command or at the next one to run.
    if (playing_) WritePendingAutoSave();
    // A request left over from a story that stopped during this step must not be written later,
    // for another one.
    refreshPending_ = false;
}

}  // namespace scenario
