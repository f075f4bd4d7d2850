/*
 * Holds what the chapter screens share: finding the engine and screens, turning a chapter index
 * into a URL, loading the chapter, and downloading its files. A press enters at
 * OnClickDownLoadChpater, which checks the index, finds the screens and starts a routine;
 * LoadChapter is the step that waits for one chapter and reports through a shared flag. The
 * download methods work on what the chapter manager holds, and their subscriptions are tied to
 * this component.
 */
#include "game/chapters/ChapterLoader.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <unordered_set>

#include "game/chapters/EngineLookup.h"
#include "game/chapters/SampleChapter0.h"
#include "game/chapters/SampleChapterTitle.h"
#include "game/screens/TitleView.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFile.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/commands/CommandGraphic.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/DownloadWaitScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/ScreenManager.h"

namespace {

// "https://…", "file://…", "file:assets/…": a scheme before the first slash.
bool HasScheme(std::string_view url) {
    // "file:assets/a" has its colon at 4 and its slash at 11, so it has a scheme; "Chapters/a:b"
    // has the colon after the slash and has none. Without a slash, find gives npos and a colon
    // alone is enough.
    const size_t colon = url.find(':');
    return colon != std::string_view::npos && colon < url.find('/');
}

// Rethrowing is how the text is got out of an exception_ptr. The pointer must not be null, which
// rethrow_exception does not allow.
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

template <class T>
void ChapterLoader::AddFields(engine::ComponentRegistry::Registration<T>& type) {
    type.Field("engine", &ChapterLoader::engine)
        .Field("title", &ChapterLoader::title)
        .Field("loadWait", &ChapterLoader::loadWait)
        .Field("mainGame", &ChapterLoader::mainGame)
        .Field("chapterUrlList", &ChapterLoader::chapterUrlList)
        .Field("startLabel", &ChapterLoader::startLabel);
}

// The template's body is in this source file, so each type that calls AddFields from another one
// needs an instantiation here, or the link fails.
template void ChapterLoader::AddFields(engine::ComponentRegistry::Registration<SampleChapter0>&);
template void ChapterLoader::AddFields(
    engine::ComponentRegistry::Registration<SampleChapterTitle>&);

scenario::ScenarioEngine* ChapterLoader::Engine() {
    return Scripts::CachedEngine(GetWorld(), engine);
}

void ChapterLoader::FindScreens() {
    const scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld());
    const scenario::ScreenManager* screens =
        ui ? ui->Owner().GetComponent<scenario::ScreenManager>() : nullptr;
    // Handles that are already set are kept, so a screen assigned in the scene wins over the first
    // one found, and repeated calls fill only the gaps.
    if (!screens) return;
    if (!title) title = screens->First<TitleView>();
    if (!loadWait) loadWait = screens->First<scenario::DownloadWaitScreen>();
    if (!mainGame) mainGame = screens->First<scenario::MainGameScreen>();
}

int ChapterLoader::ChapterCount() const {
    // A chapter needs both a URL and a start label, so the shorter list decides: 3 URLs and 2
    // labels give 2 chapters.
    return static_cast<int>(std::min(chapterUrlList.size(), startLabel.size()));
}

std::string ChapterLoader::ChapterUrl(int index) {
    scenario::ScenarioEngine* e = Engine();
    // Empty text is the answer for a bad index as well as for a missing engine or chapter manager.
    if (!e || !e->Chapters() || index < 0 || index >= ChapterCount()) return {};
    const std::string& url = chapterUrlList[static_cast<size_t>(index)];
    return HasScheme(url) ? url : e->Chapters()->AssetPath(url);
}

void ChapterLoader::OnClickDownLoadChpater(int chapterIndex) {
    if (chapterIndex < 0 || chapterIndex >= ChapterCount()) {
        engine::Log::Error("Chapter " + std::to_string(chapterIndex) +
                           " is outside the chapter URLs and start labels");
        return;
    }
    FindScreens();
    StartRoutine(LoadChaptersAsync(chapterIndex));
}

// The flag is false from the start of the routine and turns true only when the chapter is loaded.
// It is shared, so the caller can read it after the routine has ended.
engine::Routine ChapterLoader::LoadChapter(int index, std::shared_ptr<bool> joined) {
    *joined = false;
    scenario::ScenarioEngine* e = Engine();
    scenario::ChapterManager* chapters = e ? e->Chapters() : nullptr;
    if (!chapters) {
        ShowRefused("no asset host to load chapters from");
        co_return;
    }
    const std::string url = ChapterUrl(index);
    if (chapters->IsLoaded(url)) {
        *joined = true;
        co_return;
    }
    engine::Log::Info("Load Chapter " + url);
    struct Outcome {
        bool done = false;
        std::string error;
    };
    // The callbacks share ownership of the outcome instead of pointing into the routine. The error
    // text is set before done, so the wait below finds it in place.
    auto outcome = std::make_shared<Outcome>();
    rx::Subscription load = chapters->LoadChapter(url).Subscribe(
        [outcome](const scenario::ChapterManager::ChapterPtr&) { outcome->done = true; },
        [outcome](std::exception_ptr error) {
            outcome->error = ErrorText(error);
            outcome->done = true;
        },
        [] {});
    while (!outcome->done) co_await engine::WaitForNextFrame{};
    if (!outcome->error.empty()) {
        ShowRefused(outcome->error);
        co_return;
    }
    *joined = true;
}

// Only the first line of the error is shown: "a\nb" gives "a". Without a line break, find returns
// npos and substr keeps the whole text.
void ChapterLoader::ShowRefused(const std::string& error) {
    // The chapter manager logged every fault. The player stays where the press was: on the title.
    if (scenario::ScenarioUi* ui = scenario::ScenarioUi::Find(GetWorld()))
        // The first fault is enough for the player; the log has them all.
        ui->OpenDialog1Button(
            std::string(RefusedMessage) + "\n" + error.substr(0, error.find('\n')), "OK", {});
}

bool ChapterLoader::IsSupportedType(const scenario::AssetFile& file) {
    if (file.IsPicture()) return true;
    std::string name = file.FileName();
    // Lowercased so that "Data.CSV" matches too. The unsigned char parameter matters, since
    // tolower is undefined for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(".csv") || name.ends_with(".json");
}

uint64_t ChapterLoader::LogMissingFiles() {
    scenario::ScenarioEngine* e = Engine();
    scenario::ChapterManager* chapters = e ? e->Chapters() : nullptr;
    scenario::AssetFileManager* files = e ? e->Files() : nullptr;
    if (!chapters || !files) return 0;
    uint64_t total = 0;
    for (scenario::AssetFile* file : chapters->AllAssetFiles()) {
        if (!IsSupportedType(*file)) {
            // The error line is the fixed text the authors' tools look for; the name follows.
            engine::Log::Error(std::string(NotSupportedType));
            engine::Log::Info(file->FileName());
            continue;
        }
        // Only files that would still have to be fetched count. Of sizes 300 loaded, 200 cached
        // and 500 neither, the total is 500.
        if (file->IsLoaded() || files->IsCached(*file) || files->IsLocal(file->Path())) continue;
        engine::Log::Info(file->FileName());
        total += file->Size();
    }
    engine::Log::Info("Download Size " + std::to_string(total));
    return total;
}

void ChapterLoader::DownloadAll() {
    scenario::ScenarioEngine* e = Engine();
    if (scenario::ChapterManager* chapters = e ? e->Chapters() : nullptr)
        chapters->DownloadAll()
            .Subscribe([](const scenario::ChapterManager::Progress&) {})
            .AddTo(*this);
}

void ChapterLoader::DownloadInUse() {
    scenario::ScenarioEngine* e = Engine();
    scenario::ChapterManager* chapters = e ? e->Chapters() : nullptr;
    // A non-null manager came from a non-null engine, so e needs no test of its own below.
    if (!chapters) return;
    std::unordered_set<std::string> drawn;
    for (const auto& command : e->Script().Commands())
        if (const auto* graphic = dynamic_cast<const scenario::CommandGraphic*>(command.get()))
            for (const std::string& picture : graphic->Pictures()) drawn.insert(picture);
    // The manager picks files by their setting's label; the rows name the files themselves.
    std::vector<std::string> labels;
    // Labels are collected by file name, so two settings that share a drawn picture both add
    // theirs. Characters without a file name are passed over.
    for (const scenario::FileSetting& f : chapters->Settings().Files())
        if (drawn.contains(f.fileName)) labels.push_back(f.label);
    for (const scenario::CharacterSetting& c : chapters->Settings().Characters())
        if (!c.fileName.empty() && drawn.contains(c.fileName)) labels.push_back(c.label);
    chapters->DownloadInUse(labels)
        .Subscribe([](const scenario::ChapterManager::Progress&) {})
        .AddTo(*this);
}

void ChapterLoader::OpenLoadWait(std::function<void()> onClosed) {
    FindScreens();
    if (TitleView* t = title.Get()) t->Close();
    scenario::DownloadWaitScreen* wait = loadWait.Get();
    // In this case onClosed runs before OpenLoadWait returns, so the caller must be ready for it
    // at once.
    if (!wait) {
        // Nothing to wait on screen: the files keep coming in the background.
        onClosed();
        return;
    }
    wait->OpenChapterDownload();
    // Old listeners go first; otherwise opening the same screen again would also run the callbacks
    // of earlier downloads when it closes.
    wait->OnClosed().RemoveAllListeners();
    wait->OnClosed().AddListener(std::move(onClosed));
}
