/*
 * Reads the data folder again while the game runs and puts the result into the engine at the place
 * the story has reached. Reload has two halves. The first reads and parses the sheets, tries the
 * changed templates and looks up the story's place in the edited sheet; an error there ends the
 * reload with the old script still in the engine. The second captures the story's state, boots the
 * engine with the new data, and then restores parameters, chapters and place.
 */
#include "app/watch/ScenarioReloader.h"

#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/GameSession.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/commands/CommandParser.h"
#include "platform/scenario/commands/CommandRow.h"
#include "platform/scenario/runtime/ScenarioAssembly.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/SaveRecord.h"
#include "platform/scenario/saves/SavedPlace.h"
#include "platform/scenario/saves/ScenarioSaves.h"
#include "platform/scenario/sheets/Manifest.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::optional<std::string_view> ReloadRowLabel(const scenario::Sheet& sheet, size_t row) {
    return scenario::ScenarioEngine::RowLabel(sheet.Rows()[row].Cell(sheet.Column("Command")));
}

std::optional<size_t> ReloadLabelRow(const scenario::Sheet& sheet, std::string_view label) {
    return scenario::ScenarioEngine::FindLabelRow(sheet, label);
}

// The row a place stands on, counted as ScenarioEngine::CurrentPlace counts it; the sheet's
// end (one past its last row) when it is there.
std::optional<size_t> ReloadPlaceRow(const scenario::Sheet& sheet, const std::string& label,
                                     uint32_t offset) {
    // Without a label the offset counts rows from 1, with 0 for the sheet's start: 0 and 1 both
    // give row 0, and 5 gives row 4. With a label it counts from the label's own row: a label on
    // row 10 with offset 3 gives row 13. The result can lie past the last row, so callers compare
    // it with the row count.
    if (label.empty()) return offset > 0 ? offset - 1 : 0;
    std::optional<size_t> labelRow = ReloadLabelRow(sheet, label);
    if (!labelRow) return std::nullopt;
    return *labelRow + offset;
}

struct ReloadPlace {
    std::string label;
    uint32_t rowOffset = 0;
    bool moved = false;  // not the same row: the saved page is not the one it plays
};

// Where the story goes on in the edited sheet: the same row while it is still one of its
// label's rows, else the nearest label above it that the edited sheet still has, else the
// sheet's first row.
ReloadPlace PlaceInEditedSheet(const scenario::Sheet& before, const scenario::Sheet& after,
                               const scenario::ScenarioPlace& place) {
    // The row itself must not be another label's either (the saves' check lets that by).
    std::optional<size_t> now = ReloadPlaceRow(after, place.label, place.rowOffset);
    // True when the counted row is now a label row itself. If the place is three rows below label
    // A and two rows under A were deleted, those three rows may now end on label B, which is a
    // different part of the story. The very start of the sheet is exempt, since a label on the
    // first row does not change where the start is.
    const bool onLabel = now && *now < after.Rows().size() && ReloadRowLabel(after, *now) &&
                         !(place.label.empty() && place.rowOffset == 0);
    if (!onLabel && scenario::SavedPlace::FitsEditedSheet(after, place.label, place.rowOffset))
        return {place.label, place.rowOffset, false};
    std::optional<size_t> row = ReloadPlaceRow(before, place.label, place.rowOffset);
    // Walks up from the old row, that row included: for row 7, i takes 7 down to 0. The search
    // runs over the sheet as it was, because only there does the old place have its surroundings.
    // When the old row is unknown the loop does not run and the sheet's first row is the answer.
    for (size_t i = row ? *row + 1 : 0; i-- > 0;) {
        // A place at the sheet's end is one past the last row, where there is no cell to read.
        if (i >= before.Rows().size()) continue;
        std::optional<std::string_view> label = ReloadRowLabel(before, i);
        if (label && ReloadLabelRow(after, *label)) return {std::string(*label), 0, true};
    }
    return {std::string(), 0, true};
}

const scenario::Sheet* FindReadSheet(const scenario::ScenarioAssembly& assembly,
                                     std::string_view name) {
    // The pointer leads into the assembly's own sheets. Reload is done with it before the assembly
    // is moved into Boot.
    for (const scenario::Sheet& sheet : assembly.ScenarioSheets())
        if (sheet.Name() == name) return &sheet;
    return nullptr;
}

// The changed templates, as resource paths ("Prefabs/Dialog"), that are still there.
std::vector<std::string> ChangedTemplates(const fs::path& data, const std::string& folder,
                                          const std::vector<fs::path>& changed) {
    std::vector<std::string> paths;
    const fs::path root = fs::path(folder).lexically_normal();
    for (const fs::path& file : changed) {
        if (file.extension() != ".json") continue;
        // `changed` holds paths relative to the data folder. With the folder "templates",
        // "templates/Prefabs/Dialog.json" becomes "Prefabs/Dialog.json" and, without its
        // extension, "Prefabs/Dialog". A file elsewhere, such as "other.json", gives
        // "../other.json" and is passed over.
        fs::path inside = file.lexically_normal().lexically_relative(root);
        if (inside.empty() || *inside.begin() == "..") continue;
        std::error_code ec;
        // A template that was deleted is left out, so that trying to load it does not count as an
        // error.
        if (!fs::is_regular_file(data / file, ec)) continue;
        inside.replace_extension();
        paths.push_back(inside.generic_string());
    }
    return paths;
}

}  // namespace

ScenarioReloader::Result ScenarioReloader::Reload(GameSession& session,
                                                  const std::vector<fs::path>& changed) {
    Result result;
    scenario::ScenarioEngine* engine = session.Engine();
    if (!engine || engine->IsBootLoading()) return result;  // the first boot reads it all
    const GameOptions& options = session.Options();
    engine::Log::Info("reload: reading " + options.dataFolder.string());

    scenario::ScenarioAssembly assembly =
        scenario::ScenarioAssembly::Read(options.dataFolder, options.assetHost);
    result.errors = assembly.Errors();  // Read has logged them
    const scenario::Manifest* manifest = assembly.GetManifest();
    if (!manifest) {
        // The list must not stay empty here: LiveReload takes a result with neither errors nor
        // `applied` to mean that the first boot is not over, and would show nothing.
        if (result.errors.empty())
            result.errors.push_back(std::string(scenario::Manifest::kFileName) +
                                    ": cannot be read");
        return result;
    }

    std::vector<const scenario::Sheet*> sheets;
    for (const scenario::Sheet& sheet : assembly.ScenarioSheets()) sheets.push_back(&sheet);
    // Parsed for its errors only: `script` is not used again, and the engine gets the assembly
    // instead.
    scenario::ScenarioScript script = scenario::CommandParser(assembly.Settings()).Parse(sheets);
    for (const std::string& error : script.Errors()) {
        engine::Log::Error(error);
        result.errors.push_back(error);
    }

    const std::vector<std::string> templates =
        ChangedTemplates(options.dataFolder, manifest->templatesFolder, changed);
    engine::Resources* live = engine::Resources::Current();
    if (!templates.empty() && live) {
        // Loaded aside, so a broken one leaves the cached copy in use.
        engine::LogCapture capture(false);
        {
            // Faults in a template are picked up from the log by `capture` and join the other
            // errors, so one broken template stops the whole reload.
            engine::Resources probe(live->Root(), session.GetWorld());
            for (const std::string& path : templates) probe.Load(path);
        }
        for (std::string& error : capture.Errors()) result.errors.push_back(std::move(error));
    }

    // The story's place, found again in the edited sheets before anything changes.
    const bool playing = engine->IsPlaying();
    const scenario::ScenarioPlace place = engine->CurrentPlace();
    std::optional<ReloadPlace> resume;
    // `resume` stays empty when no story is playing or the place names no sheet; the reload then
    // goes ahead without a place to return to.
    if (playing && !place.sheet.empty()) {
        const scenario::Sheet* before = engine->FindSheet(place.sheet);
        const scenario::Sheet* after = FindReadSheet(assembly, place.sheet);
        if (!after)
            result.errors.push_back("reload: the story is on sheet \"" + place.sheet +
                                    "\", which the data folder no longer has");
        else if (before)
            resume = PlaceInEditedSheet(*before, *after, place);
        if (resume && !resume->moved) {
            // A page the story plays again shows its new text, not the one on show.
            std::optional<size_t> row = ReloadPlaceRow(*after, resume->label, resume->rowOffset);
            // The place may be the sheet's end, one past the last row, which has no text to look
            // at.
            if (row && *row < after->Rows().size() &&
                !after->Rows()[*row].Cell(after->Column("Text")).empty())
                resume->moved = true;
        }
    }
    // The last way out. Beyond this point the engine is being changed, and faults are logged
    // without undoing the reload.
    if (!result.errors.empty()) return result;

    scenario::ScenarioSaves* saves = engine->Saves();
    std::optional<scenario::SaveRecord> record;
    // State has to be taken before Boot replaces what the engine holds. The parameters are kept as
    // bytes, and after the boot the code asks the engine for its parameters afresh instead of
    // using `params`.
    if (resume && saves) record = saves->Capture();
    scenario::ScenarioParams& params = engine->Params();
    const std::vector<uint8_t> perSave = params.Write(scenario::ParamFile::Default);
    const std::vector<uint8_t> system = params.Write(scenario::ParamFile::System);

    // Done only once the changed templates have loaded without errors, and ahead of Assemble and
    // Boot, so that loads from then on can pick up the edited files.
    if (!templates.empty() && live) live->Forget();
    assembly.SetAssetCaBundle(options.assetCaBundle);
    assembly.Assemble(*engine, session.Db());
    engine->Boot(std::move(assembly));
    std::string error;
    if (!engine->Params().Read(scenario::ParamFile::System, system, error))
        engine::Log::Error("reload: the system parameters do not read back: " + error);
    // The engine was booted from the data folder's assembly alone, so the chapters its manager
    // holds are added again before the story goes on.
    if (scenario::ChapterManager* chapters = engine->Chapters())
        for (const auto& chapter : chapters->Chapters())
            if (chapter) engine->AddChapter(*chapter);

    if (record) {
        // The record still names the old place, so the new one is written over it while the rest
        // of the captured state is kept. If label A is gone and START is the nearest label above,
        // the record gets START with offset 0 and loses its page, whose text belongs to another
        // row.
        record->label = resume->label;
        record->rowOffset = resume->rowOffset;
        if (resume->moved) record->stage.page.reset();
        saves->Load(*record);
    } else {
        // Without a record to load, the per-save parameters are read back directly, whether or not
        // a story was playing.
        if (!engine->Params().Read(scenario::ParamFile::Default, perSave, error))
            engine::Log::Error("reload: the parameters do not read back: " + error);
        // A story that plays without saves goes on here. The hash is taken from the sheet as the
        // engine has it now, after the boot, so it matches the edited rows and not the old ones.
        if (resume)
            engine->ResumeAt({place.sheet, resume->label, resume->rowOffset,
                              scenario::SaveRecord::SheetHash(*engine->FindSheet(place.sheet))});
    }
    engine::Log::Info("reload: done");
    result.applied = true;
    return result;
}

}  // namespace app
