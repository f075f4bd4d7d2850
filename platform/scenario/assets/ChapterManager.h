#pragma once
// Downloadable chapters: loads a chapter's manifest and sheets from its URL through the
// asset file manager (so they are cached and a failed fetch goes to the game's load-error
// handler), keeps what has been loaded, and starts the downloads of the asset files that
// the loaded scenario data names.
//
//   scenario::ChapterManager chapters(world, files, assets.Root(), data.Settings());
//   if (!chapters.IsLoaded(url))
//       chapters.LoadChapter(url)
//           .Subscribe([&](const std::shared_ptr<const scenario::Chapter>& chapter) {
//               chapters.DownloadAll().Subscribe([&](const auto& p) { ShowProgress(p); });
//           })
//           .AddTo(*this);
//
// LoadChapter starts at once and delivers the chapter once, then completes, on the main
// thread (frame step 2), never inside LoadChapter or Subscribe. Loads of the same URL share
// one fetch, and a loaded chapter is never fetched again. OnChapterLoaded fires once per
// chapter, before any LoadChapter subscriber gets it: that is where the engine adds the
// sheets. A chapter that cannot be used (a manifest that is not JSON or names no sheet, a
// URL the asset path policy refuses) ends the stream with an error whose text is
// "url: message"; a later LoadChapter tries again. So does any fault of its content: a
// refused manifest entry (a path outside its folder, an unknown key), a sheet row that does
// not read (a web page answered in place of a sheet), a setting or parameter row in error.
// Then nothing of the chapter joins, every line of the error names the chapter (and the file,
// as "sheet-url:line: message"), and the files fetched for it are dropped from the cache so
// that the next try fetches them again.
//
// Asset paths are joined to the asset root as the game's AssetLocation joins them: one "/"
// between, backslashes turned into "/". Download streams report the asset file manager's
// progress once per frame and complete the frame after every file of their set is loaded.
//
// Destroying the manager drops the loads in flight: their subscribers get nothing.
//
// Hazard: without a load-error handler the asset file manager drops the completions of a
// failed fetch, so that chapter load (or download stream) never finishes; the game installs
// one that retries. Not supported: unloading a chapter, use after
// the asset file manager is gone (it must outlive this object).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/FrameScheduler.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/Chapter.h"
#include "platform/scenario/sheets/SettingSheets.h"

namespace engine {
class World;
}

namespace scenario {

class ChapterManager {
public:
    using ChapterPtr = std::shared_ptr<const Chapter>;
    using Progress = AssetFileManager::DownloadProgress;

    // `assetRoot` is the asset host base joined with the platform folder; `baseSettings` are
    // the data folder's settings, to which every chapter's are added.
    ChapterManager(engine::World& world, AssetFileManager& files, std::string assetRoot,
                   SettingSheets baseSettings = {});
    ~ChapterManager();
    ChapterManager(const ChapterManager&) = delete;
    ChapterManager& operator=(const ChapterManager&) = delete;

    bool IsLoaded(std::string_view url) const;
    rx::Observable<ChapterPtr> LoadChapter(std::string_view url);
    rx::Observable<ChapterPtr> OnChapterLoaded() const { return loaded_.AsObservable(); }
    // In load order.
    const std::vector<ChapterPtr>& Chapters() const { return chapters_; }
    // The data folder's settings and every loaded chapter's.
    const SettingSheets& Settings() const { return settings_; }

    // Declares the chapter's parameter and table sheets in `params` as the chapter joins the
    // story (see ScenarioParams::JoinDeclarations); the sheets' row errors and the refused
    // declarations go to `errors` as "url:line: message" texts.
    static void DeclareParameters(const Chapter& chapter, ScenarioParams& params,
                                  std::vector<std::string>& errors);

    // `fileName` (below the asset root) as a full path.
    std::string AssetPath(std::string_view fileName) const;
    // Every picture the settings name and every file the chapters list, each once, in that
    // order; the entries are the asset file manager's.
    std::vector<AssetFile*> AllAssetFiles();
    // The chapters' files and the pictures of these file and character labels.
    std::vector<AssetFile*> AssetFilesInUse(const std::vector<std::string>& labels);

    // Start loading the files of the set that are neither loaded nor on the disk (cached or
    // local) yet; the stream completes when those have loaded.
    rx::Observable<Progress> DownloadAll();
    rx::Observable<Progress> DownloadInUse(const std::vector<std::string>& labels);

private:
    struct Load;
    struct Delivery;

    void Start(const std::shared_ptr<Load>& load);
    void OnManifest(const std::shared_ptr<Load>& load, const AssetFile& file);
    void Build(const std::shared_ptr<Load>& load);
    // Fails the load for the content fetched, which the cache then forgets.
    void Refuse(const std::shared_ptr<Load>& load, const std::vector<std::string>& errors);
    void Fail(const std::shared_ptr<Load>& load, std::string message);
    void Finish(const std::shared_ptr<Load>& load);
    rx::Observable<ChapterPtr> Observe(std::shared_ptr<Load> load) const;
    std::vector<AssetFile*> Entries(const std::vector<std::string>& paths);
    rx::Observable<Progress> Download(std::vector<AssetFile*> set);

    AssetFileManager& files_;
    rx::FrameScheduler::Link mainThread_;
    std::string assetRoot_;
    SettingSheets settings_;
    std::map<std::string, std::shared_ptr<Load>, std::less<>> loads_;
    std::vector<ChapterPtr> chapters_;
    rx::Subject<ChapterPtr> loaded_;

    // Asset completions check this before touching the manager: it may be gone by then.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace scenario
