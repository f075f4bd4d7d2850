/*
 * Takes a chapter from its URL to a checked result in stages: fetch and parse the manifest, fetch
 * the sheets it names, then read them, check them and merge their rows into the shared settings.
 * Callers asking for the same URL share one load, which the call starts, not the subscription. One
 * fault in the manifest or a sheet refuses the whole chapter and discards its fetched files before
 * the merged settings are touched. The download half turns those settings and the loaded chapters
 * into full asset paths, prefetches what is not yet on the disk and reports progress per frame.
 */
#include "platform/scenario/assets/ChapterManager.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rx/Sources.h"
#include "platform/scenario/assets/ChapterManifest.h"
#include "platform/scenario/params/ParamSheetLoader.h"
#include "platform/scenario/sheets/CsvReader.h"

namespace scenario {

// One subscriber's observer, shared between its subscription and the waiting list or posted call
// that will answer it. Unsubscribing empties it and Deliver skips an empty one, so the waiting
// list need not be searched.
struct ChapterManager::Delivery {
    std::shared_ptr<rx::Observer<ChapterPtr>> observer;
};

// The state of one URL's load, held by loads_, by the file callbacks and by the observables handed
// out. Once `finished` is set, either `chapter` or `error` is filled in, and later subscribers are
// answered from that.
struct ChapterManager::Load {
    std::string url;
    std::optional<ChapterManifest> manifest;
    // Scenario sheets first, then the optional sheets in the manifest's key order.
    std::vector<AssetFile*> sheets;
    // Named sheets still to arrive; the null places in `sheets` do not count. The callback that
    // brings it to 0 runs Build.
    size_t sheetsLeft = 0;
    bool finished = false;
    ChapterPtr chapter;
    std::exception_ptr error;
    std::vector<std::shared_ptr<Delivery>> waiting;
};

namespace {

// The folder of a URL, with its trailing "/": what a chapter's sheet paths are relative to.
std::string FolderOf(std::string_view url) {
    // The query goes first because it may hold slashes: "ch/one.json?v=a/b" gives "ch/", where a
    // search of the whole text would give "ch/one.json?v=a/".
    url = url.substr(0, url.find_first_of("?#"));
    const size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(url.substr(0, slash + 1));
}

std::string_view FileText(const AssetFile& file) {
    // The view borrows the file's bytes instead of copying them, so use it only while the file
    // still holds them.
    const auto& bytes = file.Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A portal, a proxy or a host's error page answers HTML with a success status; neither a
// manifest nor a sheet can start with '<'.
bool IsWebPage(std::string_view text) {
    // A byte order mark and leading blanks are skipped so that a '<' behind them is still seen.
    // Empty or blank text does not count as a page and is left to the parser.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

// The observer is taken by value and callers move it out of the Delivery, so unsubscribing from
// inside OnNext cannot destroy the observer that is running.
void Deliver(ChapterManager::ChapterPtr chapter, std::exception_ptr error,
             std::shared_ptr<rx::Observer<ChapterManager::ChapterPtr>> observer) {
    if (!observer) return;
    if (error) {
        observer->OnError(error);
        return;
    }
    observer->OnNext(chapter);
    observer->OnCompleted();
}

}  // namespace

// `baseSettings` is where the merged settings start; Build adds the rows of accepted chapters to
// them.
ChapterManager::ChapterManager(engine::World& world, AssetFileManager& files, std::string assetRoot,
                               SettingSheets baseSettings)
    : files_(files),
      mainThread_(world.Scheduler().GetLink()),
      assetRoot_(std::move(assetRoot)),
      settings_(std::move(baseSettings)) {}

ChapterManager::~ChapterManager() = default;

bool ChapterManager::IsLoaded(std::string_view url) const {
    // Loads under way and failed ones are in the map too, so finding the URL is not enough.
    auto it = loads_.find(url);
    return it != loads_.end() && it->second->chapter != nullptr;
}

rx::Observable<ChapterManager::ChapterPtr> ChapterManager::LoadChapter(std::string_view url) {
    auto it = loads_.find(url);
    // A failed load is forgotten, so asking again starts afresh, while a pending or successful one
    // is shared. Observables of the failed load still hold it and go on giving its error.
    if (it != loads_.end() && it->second->finished && it->second->error) {
        loads_.erase(it);
        it = loads_.end();
    }
    if (it == loads_.end()) {
        auto load = std::make_shared<Load>();
        load->url = std::string(url);
        it = loads_.emplace(load->url, load).first;
        // Start may fail the load at once. Observe then returns a finished load, and the
        // subscriber still gets the error through the main thread's queue.
        Start(load);
    }
    return Observe(it->second);
}

rx::Observable<ChapterManager::ChapterPtr> ChapterManager::Observe(
    std::shared_ptr<Load> load) const {
    // Captures the load and the link to the main thread, not the manager, so subscribing does not
    // touch the manager.
    return rx::Observable<ChapterPtr>([load = std::move(load), mainThread = mainThread_](
                                          std::shared_ptr<rx::Observer<ChapterPtr>> observer) {
        auto delivery = std::make_shared<Delivery>(Delivery{std::move(observer)});
        if (load->finished)
            // Even a finished load answers from the queue, never inside Subscribe.
            mainThread.Post([delivery, chapter = load->chapter, error = load->error] {
                Deliver(chapter, error, std::move(delivery->observer));
            });
        else
            load->waiting.push_back(delivery);
        return rx::Subscription([delivery] { delivery->observer.reset(); });
    });
}

void ChapterManager::Start(const std::shared_ptr<Load>& load) {
    AssetFile& file = files_.File(load->url);
    // The callbacks capture `this` but may run after the manager is gone; they test this token
    // before using it.
    std::weak_ptr<int> alive = alive_;
    files_.Load(
        file,
        [this, alive, load](AssetFile& f) {
            if (alive.lock()) OnManifest(load, f);
        },
        // Without a load-error handler nothing retries: the chapter fails instead of waiting.
        [this, alive, load](AssetFile& f) {
            if (alive.lock()) Fail(load, f.Error());
        });
    // Refused by the path policy: no completion will come, and retrying cannot help.
    if (file.State() == AssetFile::LoadState::Failed) Fail(load, file.Error());
}

void ChapterManager::OnManifest(const std::shared_ptr<Load>& load, const AssetFile& file) {
    if (load->finished) return;
    std::vector<std::string> errors;
    if (IsWebPage(FileText(file))) {
        Refuse(load, {load->url + ": answered a web page (HTML), not a chapter manifest"});
        return;
    }
    load->manifest = ChapterManifest::Parse(FileText(file), load->url, errors);
    // A refused entry refuses the chapter: played without it, the story would be half there.
    if (!load->manifest || !errors.empty()) {
        Refuse(load, errors);
        return;
    }

    const ChapterManifest& m = *load->manifest;
    const std::string folder = FolderOf(load->url);
    // The order fixes the indexes Build reads by: scenario sheets, five optional sheets, then
    // tables. An optional sheet the manifest leaves out keeps its place as an empty path and then
    // a null pointer, so the later indexes do not shift.
    std::vector<std::string> paths;
    for (const std::string& sheet : m.scenarioSheets) paths.push_back(folder + sheet);
    for (const std::string* optional :
         {&m.parameterSheet, &m.filesSheet, &m.layersSheet, &m.charactersSheet, &m.particlesSheet})
        paths.push_back(optional->empty() ? std::string() : folder + *optional);
    for (const TableSheetEntry& table : m.tableSheets) paths.push_back(folder + table.sheet);

    for (const std::string& path : paths)
        load->sheets.push_back(path.empty() ? nullptr : &files_.File(path));
    load->sheetsLeft = static_cast<size_t>(
        std::count_if(load->sheets.begin(), load->sheets.end(), [](auto* f) { return f; }));

    std::weak_ptr<int> alive = alive_;
    for (AssetFile* sheet : load->sheets) {
        if (!sheet) continue;
        files_.Load(
            *sheet,
            [this, alive, load](AssetFile&) {
                // After one sheet has failed the load, the others may still arrive. They must not
                // reach Build, because Finish has already cleared the manifest and the sheet list.
                if (!alive.lock() || load->finished) return;
                if (--load->sheetsLeft == 0) Build(load);
            },
            [this, alive, load](AssetFile& f) {
                if (alive.lock() && !load->finished) Fail(load, load->url + ": " + f.Error());
            });
        if (sheet->State() == AssetFile::LoadState::Failed) {
            // Fail clears `load->sheets`, which this loop is walking, and resets the manifest, so
            // the loop must be left at once.
            Fail(load, load->url + ": " + sheet->Error());
            return;
        }
    }
}

void ChapterManager::Build(const std::shared_ptr<Load>& load) {
    auto chapter = std::make_shared<Chapter>();
    chapter->url = load->url;
    const ChapterManifest& m = *load->manifest;
    // Reads the sheet at an index of `load->sheets`, adding its faults to the chapter's errors.
    // For a web page in a scenario place it gives an empty Sheet, not none, because the scenario
    // loop dereferences the result without a test.
    auto read = [&](size_t index) -> std::optional<Sheet> {
        const AssetFile* file = load->sheets[index];
        if (!file) return std::nullopt;
        if (IsWebPage(FileText(*file))) {
            chapter->errors.push_back(file->Path() + ": answered a web page (HTML), not a sheet");
            // A setting or parameter sheet is left out: read empty, it would add header faults
            // that follow from this one and name no file.
            return index < m.scenarioSheets.size() ? std::optional<Sheet>(Sheet()) : std::nullopt;
        }
        return CsvReader::Read(FileText(*file), file->Path(), chapter->errors);
    };

    // With 2 scenario sheets the parameter sheet is at 2, files at 3, layers at 4, characters at
    // 5, particles at 6 and the first table at 7. A change here must match the order of `paths` in
    // OnManifest.
    const size_t n = m.scenarioSheets.size();
    for (size_t i = 0; i < n; ++i) chapter->scenarioSheets.push_back(*read(i));
    chapter->parameterSheet = read(n);
    chapter->filesSheet = read(n + 1);
    chapter->layersSheet = read(n + 2);
    chapter->charactersSheet = read(n + 3);
    chapter->particlesSheet = read(n + 4);
    for (size_t i = 0; i < m.tableSheets.size(); ++i)
        if (std::optional<Sheet> table = read(n + 5 + i))
            chapter->tableSheets.push_back({std::move(*table), m.tableSheets[i].file});

    if (chapter->filesSheet) chapter->settings.ReadFiles(*chapter->filesSheet, chapter->errors);
    if (chapter->layersSheet) chapter->settings.ReadLayers(*chapter->layersSheet, chapter->errors);
    if (chapter->charactersSheet)
        chapter->settings.ReadCharacters(*chapter->charactersSheet, chapter->errors);
    if (chapter->particlesSheet)
        chapter->settings.ReadParticles(*chapter->particlesSheet, chapter->errors);
    if (chapter->parameterSheet || !chapter->tableSheets.empty()) {
        // Read here so that a parameter sheet that does not read refuses the chapter before
        // anything of it joins; the engine declares them again as it joins.
        ParamSheetLoader check;
        if (chapter->parameterSheet) check.AddParameterSheet(*chapter->parameterSheet);
        for (const ChapterTableSheet& table : chapter->tableSheets)
            check.AddTableSheet(table.sheet, table.file);
        chapter->errors.insert(chapter->errors.end(), check.Errors().begin(), check.Errors().end());
    }
    // Tested after all the sheets are read, so the refusal lists their faults together. A chapter
    // that gets past this point has an empty `errors`.
    if (!chapter->errors.empty()) {
        Refuse(load, chapter->errors);
        return;
    }

    // The merged settings get the same rows; their errors were the chapter's.
    std::vector<std::string> repeated;
    if (chapter->filesSheet) settings_.ReadFiles(*chapter->filesSheet, repeated);
    if (chapter->layersSheet) settings_.ReadLayers(*chapter->layersSheet, repeated);
    if (chapter->charactersSheet) settings_.ReadCharacters(*chapter->charactersSheet, repeated);
    if (chapter->particlesSheet) settings_.ReadParticles(*chapter->particlesSheet, repeated);

    for (const ChapterAsset& asset : m.assets) {
        std::string path = AssetPath(asset.path);
        // A size of 0 tells nothing, so the file's entry is left as it is.
        if (asset.packageSize > 0) files_.File(path).SetPackageSize(asset.packageSize);
        chapter->assetFiles.push_back(std::move(path));
    }
    // The chapter must be set before Finish, which publishes it. Finish comes last because it
    // resets the manifest that `m` refers to.
    load->chapter = chapter;
    chapters_.push_back(chapter);
    Finish(load);
}

// Adds to `errors` without clearing it, and does nothing for a chapter with neither parameter nor
// table sheets. Declarations that `params` refuses are reported under the chapter's URL.
void ChapterManager::DeclareParameters(const Chapter& chapter, ScenarioParams& params,
                                       std::vector<std::string>& errors) {
    if (!chapter.parameterSheet && chapter.tableSheets.empty()) return;
    ParamSheetLoader loader;
    if (chapter.parameterSheet) loader.AddParameterSheet(*chapter.parameterSheet);
    for (const ChapterTableSheet& table : chapter.tableSheets)
        loader.AddTableSheet(table.sheet, table.file);
    errors.insert(errors.end(), loader.Errors().begin(), loader.Errors().end());
    std::vector<std::string> refused;
    params.JoinDeclarations(loader.Take(), refused);
    for (const std::string& e : refused) errors.push_back(chapter.url + ": " + e);
}

void ChapterManager::Refuse(const std::shared_ptr<Load>& load,
                            const std::vector<std::string>& errors) {
    // The files fetched are whole but of no use: kept in the cache, they would be served again
    // after the chapter has been mended on the host (or a portal's page has gone).
    files_.Discard(files_.File(load->url));
    // Has to come before Fail, which empties this list through Finish. When the manifest itself
    // was refused the list is still empty and only the manifest is discarded.
    for (AssetFile* sheet : load->sheets)
        if (sheet) files_.Discard(*sheet);
    std::string message;
    for (const std::string& e : errors) {
        // For the chapter "ch/one.json", the error "ch/one.json: no sheets" stays as it is, while
        // "ch/a.csv:3: bad row" becomes "ch/one.json: ch/a.csv:3: bad row".
        if (!message.empty()) message += "\n";
        // Each line names the chapter; most name the file (the manifest or a sheet) already.
        if (e.rfind(load->url, 0) != 0) message += load->url + ": ";
        message += e;
    }
    if (message.empty()) message = load->url + ": not a usable chapter";
    engine::Log::Error("Chapter refused: " + message);
    Fail(load, std::move(message));
}

void ChapterManager::Fail(const std::shared_ptr<Load>& load, std::string message) {
    load->error = std::make_exception_ptr(std::runtime_error(std::move(message)));
    Finish(load);
}

void ChapterManager::Finish(const std::shared_ptr<Load>& load) {
    // Set before anyone is told, so an observer that subscribes again during delivery is answered
    // through the queue instead of joining a list that is already being served.
    load->finished = true;
    load->manifest.reset();
    load->sheets.clear();
    if (load->chapter) loaded_.OnNext(load->chapter);
    // Moved out first, so that nothing an observer does can change the list being walked.
    auto waiting = std::move(load->waiting);
    load->waiting.clear();
    for (auto& delivery : waiting)
        Deliver(load->chapter, load->error, std::move(delivery->observer));
}

// Joins a file name to the asset root with one "/" between them: "objects" and "img\a.png" give
// "objects/img/a.png". A name starting with "/" replaces the root, and an empty name gives the
// root itself.
std::string ChapterManager::AssetPath(std::string_view fileName) const {
    std::string path = assetRoot_;
    if (fileName.empty()) {
    } else if (fileName.front() == '/') {
        path.assign(fileName);
    } else {
        if (!path.empty() && path.back() != '/') path.push_back('/');
        path.append(fileName);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::vector<AssetFile*> ChapterManager::Entries(const std::vector<std::string>& paths) {
    std::vector<AssetFile*> entries;
    // Settings and chapters may name the same file. The first mention keeps its place and later
    // ones are dropped, comparing full paths as text.
    std::unordered_set<std::string> seen;
    for (const std::string& path : paths)
        if (seen.insert(path).second) entries.push_back(&files_.File(path));
    return entries;
}

std::vector<AssetFile*> ChapterManager::AllAssetFiles() {
    std::vector<std::string> paths;
    for (const FileSetting& f : settings_.Files()) paths.push_back(AssetPath(f.fileName));
    // A character without a file is skipped, since AssetPath would turn its empty name into the
    // asset root.
    for (const CharacterSetting& c : settings_.Characters())
        if (!c.fileName.empty()) paths.push_back(AssetPath(c.fileName));
    for (const ChapterPtr& chapter : chapters_)
        paths.insert(paths.end(), chapter->assetFiles.begin(), chapter->assetFiles.end());
    return Entries(paths);
}

// The labels narrow down only the rows of the merged settings. Files named by chapter manifests
// carry no label here and are all included.
std::vector<AssetFile*> ChapterManager::AssetFilesInUse(const std::vector<std::string>& labels) {
    const std::set<std::string, std::less<>> wanted(labels.begin(), labels.end());
    std::vector<std::string> paths;
    for (const FileSetting& f : settings_.Files())
        if (wanted.count(f.label)) paths.push_back(AssetPath(f.fileName));
    for (const CharacterSetting& c : settings_.Characters())
        if (!c.fileName.empty() && wanted.count(c.label)) paths.push_back(AssetPath(c.fileName));
    for (const ChapterPtr& chapter : chapters_)
        paths.insert(paths.end(), chapter->assetFiles.begin(), chapter->assetFiles.end());
    return Entries(paths);
}

rx::Observable<ChapterManager::Progress> ChapterManager::DownloadAll() {
    return Download(AllAssetFiles());
}

rx::Observable<ChapterManager::Progress> ChapterManager::DownloadInUse(
    const std::vector<std::string>& labels) {
    return Download(AssetFilesInUse(labels));
}

// Prefetching starts with this call, whether or not anyone subscribes; the observable only watches
// the files chosen here.
rx::Observable<ChapterManager::Progress> ChapterManager::Download(std::vector<AssetFile*> all) {
    // A file already on the disk (cached or local) needs no download, and loading it would
    // only hold its bytes and texture in memory for nothing.
    std::vector<AssetFile*> set;
    for (AssetFile* file : all) {
        if (file->IsLoaded() || files_.IsCached(*file) || files_.IsLocal(file->Path())) continue;
        // A file already loading is not requested again, but still joins the set so that the
        // stream waits for it.
        if (file->State() != AssetFile::LoadState::Loading) files_.Prefetch(*file);
        set.push_back(file);
    }

    auto shared = std::make_shared<const std::vector<AssetFile*>>(std::move(set));
    std::weak_ptr<int> alive = alive_;
    AssetFileManager* files = &files_;
    return rx::Observable<Progress>(
        [shared, alive, files](std::shared_ptr<rx::Observer<Progress>> down) {
            // Each subscriber has its own flag. TakeWhile tests it before Select sets it, so if
            // the last file arrives in frame 10, that frame still gives its progress and frame 11
            // completes. An empty set gives one value, then completes. The token is tested first
            // too, so Select does not run once the manager is gone.
            auto ended = std::make_shared<bool>(false);
            return rx::EveryUpdate()
                .TakeWhile([ended, alive](int64_t) { return !*ended && !alive.expired(); })
                .Select([shared, ended, files](int64_t) {
                    *ended = std::all_of(shared->begin(), shared->end(), [files](AssetFile* f) {
                        // A failed file counts as not there yet, so the stream stays open until a
                        // later attempt brings it.
                        return f->IsLoaded() || files->IsCached(*f);
                    });
                    // This is the file manager's overall progress, not a sum over this set.
                    return files->Progress();
                })
                .Subscribe(std::move(down));
        });
}

}  // namespace scenario
