#pragma once
// What the two chapter loaders share: their six settings, the way a chapter is fetched (a
// sequence that waits frame by frame), and the hand-over to the download-wait screen.
//
//   {"type": "SampleChapterTitle", "fields": {
//     "chapterUrlList": ["Chapters/Day2/chapter.json", "Chapters/Day3/chapter.json"],
//     "startLabel": ["Day2Start", "Day3Start"]}}
//   loader.OnClickDownLoadChpater(1);    // returns at once; the sequence runs over frames
//
// A URL without a scheme is below the engine's asset root, so the same settings work with
// whichever asset host the game is given. `title`, `loadWait` and `mainGame` left unset are
// found among the ScenarioUi's screens (a scene cannot point inside that template).
// A chapter the engine refuses (not a chapter manifest, a sheet that does not read, a path
// outside its folder) ends the sequence where it is: one dialog with the chapter and the file
// in question, and the player stays on the title. A chapter that cannot be fetched goes to the
// load-error handler and is retried for as long as it takes.
// Not supported: an index outside the settings (ChapterCount() says what a button may offer).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace scenario {
class AssetFile;
class DownloadWaitScreen;
class MainGameScreen;
class ScenarioEngine;
}  // namespace scenario

class TitleView;

class ChapterLoader : public engine::Component {
public:
    // The dialog's first line when a chapter is refused; the reason follows it.
    static constexpr std::string_view RefusedMessage = "チャプターを読み込めませんでした";
    // The error line for a file the engine has no use for; its file name follows.
    static constexpr std::string_view NotSupportedType = "Not Support Type";

    // Pictures (their textures) and the chapters' own sheets and manifests.
    static bool IsSupportedType(const scenario::AssetFile& file);

    scenario::ScenarioEngine* Engine();

    void OnClickDownLoadChpater(int chapterIndex);
    // The chapters both lists cover.
    int ChapterCount() const;
    // chapterUrlList[index] as a full address ("" without an engine or outside the lists).
    std::string ChapterUrl(int index);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<TitleView> title;
    engine::Handle<scenario::DownloadWaitScreen> loadWait;
    engine::Handle<scenario::MainGameScreen> mainGame;
    std::vector<std::string> chapterUrlList;
    std::vector<std::string> startLabel;

protected:
    // The six settings, for the registrations of both loaders.
    template <class T>
    static void AddFields(engine::ComponentRegistry::Registration<T>& type);

    virtual engine::Routine LoadChaptersAsync(int chapterIndex) = 0;

    // Fetches chapter `index` unless the engine has it; `*joined` tells whether it is in the
    // story now (false: refused, and the player has been told).
    engine::Routine LoadChapter(int index, std::shared_ptr<bool> joined);
    // The files of the scenario data neither cached nor local, to the log; their total size.
    // A file of a kind the engine cannot use is an error line and is left out of the total.
    uint64_t LogMissingFiles();
    // Every file of the scenario data, fetched with the download-wait screen's progress.
    void DownloadAll();
    // Only the files the story uses: the chapters' own and the pictures its rows draw.
    void DownloadInUse();
    // Closes the title, opens the download-wait screen in its chapter mode and makes
    // `onClosed` the one thing its close does.
    void OpenLoadWait(std::function<void()> onClosed);
    void FindScreens();

private:
    void ShowRefused(const std::string& error);
};
