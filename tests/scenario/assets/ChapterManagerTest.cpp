/*
 * Loads chapters from a test host and checks what subscribers, the engine hook and the disk cache
 * see of them. A chapter starts from a JSON manifest, whose sheets are fetched through the asset
 * file manager; the finished chapter goes to the hook, then to the subscriber. Failed fetches wait
 * for the retry handler, while faulty content ends the stream with an error and leaves nothing
 * cached. The later tests download the pictures and sounds that the settings and manifests name.
 * Frames have to run for a load to progress, so tests subscribe first and then wait with RunUntil.
 */
#include "platform/scenario/assets/ChapterManager.h"

#include <gtest/gtest.h>

#include <numeric>

#include "game/core/AssetLocation.h"
#include "platform/engine/Log.h"
#include "platform/scenario/sheets/CsvReader.h"
#include "scenario/AssetFixture.h"

using scenario::AssetFile;
using scenario::ChapterManager;
using Fault = test::AssetTestHost::Fault;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// What one subscription to a chapter load saw, in order.
struct Seen {
    // Shared pointers, so that two subscriptions can be compared for having received the very same
    // chapter.
    std::vector<ChapterManager::ChapterPtr> values;
    // A test may add entries of its own, such as "hook", to see how they fall between the stream's
    // events.
    std::vector<std::string> events;
    std::string error;
    // Looks at the last event alone, so an entry added after the end of the stream would hide it.
    bool Ended() const {
        return !events.empty() && (events.back() == "completed" || events.back() == "error");
    }
};

// These names are relative to the asset root, while the sheet names inside a manifest are relative
// to the manifest's folder: sheets/a.csv in ch1 is chapters/ch1/sheets/a.csv here.
constexpr const char* kManifest = "chapters/ch1/chapter.json";
constexpr const char* kSheetA = "chapters/ch1/sheets/a.csv";
constexpr const char* kSheetB = "chapters/ch1/sheets/b.csv";

class ChapterManagerTest : public test::AssetFixture {
protected:
    // Puts a small good chapter on the host. Tests and derived fixtures can replace any of its
    // files with Put before they load it.
    ChapterManagerTest() {
        Put(kManifest, R"({"scenarioSheets": ["sheets/a.csv", "sheets/b.csv"]})");
        Put(kSheetA, "Command,Arg1,Text\n*Chapter1,,\n,,はじめまして\n");
        Put(kSheetB, "Command,Arg1,Text\nJump,Chapter1,\n");
    }

    void Put(const std::string& name, const std::string& text) {
        host.Put(Path(name), Bytes(text));
    }
    std::string Root() const { return Scripts::AssetLocation(settings.assetHost).Root(); }

    // Keeps a file manager that the test has already made, for example one with an error handler,
    // but makes a new chapter manager on every call. A reference from an earlier call is no longer
    // valid after that.
    ChapterManager& Chapters(scenario::SettingSheets base = {}) {
        if (!files) files = MakeManager();
        chapters =
            std::make_unique<ChapterManager>(world.GetWorld(), *files, Root(), std::move(base));
        return *chapters;
    }

    // The callbacks write to seen by reference, so it must outlive the subscription; callers
    // declare it first.
    rx::Subscription Watch(rx::Observable<ChapterManager::ChapterPtr> load, Seen& seen) {
        return load.Subscribe(
            [&seen](const ChapterManager::ChapterPtr& c) {
                seen.values.push_back(c);
                seen.events.push_back("value");
            },
            [&seen](std::exception_ptr e) {
                // The stream hands over an exception_ptr, and rethrowing it is the way to get at
                // the message.
                try {
                    std::rethrow_exception(e);
                } catch (const std::exception& x) {
                    seen.error = x.what();
                }
                seen.events.push_back("error");
            },
            [&seen] { seen.events.push_back("completed"); });
    }

    // Loads `url` and runs frames until the stream ends.
    Seen LoadAndWait(const std::string& url) {
        Seen seen;
        // Works on the current chapter manager, so Chapters() has to have been called before.
        auto sub = Watch(chapters->LoadChapter(url), seen);
        EXPECT_TRUE(RunUntil([&] { return seen.Ended(); }));
        return seen;
    }

    // Declared before chapters on purpose to be kept: members are destroyed in reverse order, so
    // the chapter manager goes before the file manager it was given.
    std::unique_ptr<scenario::AssetFileManager> files;
    std::unique_ptr<ChapterManager> chapters;
};

TEST_F(ChapterManagerTest, DeliversBothSheetsOnceAfterTheEngineHook) {
    auto& manager = Chapters();
    Seen seen;
    // The hook writes to the same list as the subscription, which makes the order of the two
    // visible.
    auto hook = manager.OnChapterLoaded().Subscribe(
        [&](const ChapterManager::ChapterPtr&) { seen.events.push_back("hook"); });
    auto sub = Watch(manager.LoadChapter(Url(kManifest)), seen);
    EXPECT_TRUE(seen.events.empty()) << "never inside LoadChapter or Subscribe";
    EXPECT_FALSE(manager.IsLoaded(Url(kManifest)));

    ASSERT_TRUE(RunUntil([&] { return seen.Ended(); }));
    EXPECT_EQ(seen.events, (std::vector<std::string>{"hook", "value", "completed"}));
    EXPECT_TRUE(manager.IsLoaded(Url(kManifest)));

    const auto& chapter = *seen.values.at(0);
    EXPECT_TRUE(chapter.errors.empty());
    ASSERT_EQ(chapter.scenarioSheets.size(), 2u);
    const scenario::Sheet& a = chapter.scenarioSheets[0];
    EXPECT_EQ(a.Name(), "a");
    EXPECT_EQ(a.File(), Url(kSheetA));
    // The sheet has three lines, but the header is not a row. The second row therefore has index 1
    // and line number 3, counted from 1 in the file.
    ASSERT_EQ(a.Rows().size(), 2u);
    EXPECT_EQ(a.Rows()[1].Cell(a.Column("Text")), "はじめまして");
    EXPECT_EQ(a.Rows()[1].line, 3);
    EXPECT_EQ(chapter.scenarioSheets[1].Name(), "b");
    // The manifest names no characters sheet, which leaves the optional empty and is not an error.
    EXPECT_FALSE(chapter.charactersSheet.has_value());
    EXPECT_EQ(manager.Chapters().size(), 1u);
}

// Subscribes three times: at the start, during the load and after it. All three must get the same
// object, with one run of the hook and one request per file.
TEST_F(ChapterManagerTest, LoadingTheSameUrlAgainFetchesNothing) {
    auto& manager = Chapters();
    int hooks = 0;
    auto hook = manager.OnChapterLoaded().Subscribe([&] { ++hooks; });
    Seen first, second;
    auto s1 = Watch(manager.LoadChapter(Url(kManifest)), first);
    auto s2 = Watch(manager.LoadChapter(Url(kManifest)), second);  // while the first is in flight
    ASSERT_TRUE(RunUntil([&] { return first.Ended() && second.Ended(); }));
    const Seen third = LoadAndWait(Url(kManifest));  // after it has loaded

    ASSERT_EQ(third.values.size(), 1u);
    // Compares pointers, not contents: a chapter that was read a second time would differ here.
    EXPECT_EQ(first.values.at(0), second.values.at(0));
    EXPECT_EQ(first.values.at(0), third.values[0]);
    EXPECT_EQ(third.events.back(), "completed");
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(manager.Chapters().size(), 1u);
    for (const char* name : {kManifest, kSheetA, kSheetB})
        EXPECT_EQ(host.RequestsFor(Path(name)), 1) << name;
}

// Each case fails one file's first request; the handler holds the retry like a dialog would.
struct FailCase {
    const char* file;
    Fault fault;
};

class ChapterRetryTest : public ChapterManagerTest,
                         public ::testing::WithParamInterface<FailCase> {};

TEST_P(ChapterRetryTest, FailedFetchGoesToTheHandlerAndTheChapterCompletesAfterRetry) {
    const FailCase c = GetParam();
    // Fails the first request for the one file of this case; the other files and the second
    // attempt go through.
    host.SetFaultPicker([&](const std::string& path, int attempt) {
        return path == Path(c.file) && attempt == 0 ? c.fault : Fault::None;
    });
    // The host stalls for 3 s, longer than the 1 s of low speed that is allowed, so the transfer
    // gives up before the host goes on. The setting is changed before the manager is made.
    settings.transfer.lowSpeedSeconds = 1;
    host.SetStallSeconds(3);
    // Made here and not by Chapters(), which then finds it and keeps it together with the handler
    // set below.
    files = MakeManager();
    std::vector<std::string> failed;
    std::function<void()> retry;
    files->SetLoadErrorHandler([&](AssetFile& file, std::function<void()> again) {
        failed.push_back(file.Path());
        retry = std::move(again);
    });
    auto& manager = Chapters();
    Seen seen;
    auto sub = Watch(manager.LoadChapter(Url(kManifest)), seen);

    ASSERT_TRUE(RunUntil([&] { return retry != nullptr; }));
    // With the retry unanswered, the stream must stay silent: neither an error nor a chapter
    // without the missing file.
    world.Step(20);  // the player has not pressed retry yet
    EXPECT_TRUE(seen.events.empty());
    EXPECT_FALSE(manager.IsLoaded(Url(kManifest)));

    std::exchange(retry, nullptr)();
    ASSERT_TRUE(RunUntil([&] { return seen.Ended(); }));
    EXPECT_EQ(seen.events, (std::vector<std::string>{"value", "completed"}));
    // One entry shows that the handler was asked once, and for the failed file alone.
    EXPECT_EQ(failed, std::vector<std::string>{Url(c.file)});
    EXPECT_EQ(seen.values.at(0)->scenarioSheets.size(), 2u);
    EXPECT_EQ(host.RequestsFor(Path(c.file)), 2);
}

INSTANTIATE_TEST_SUITE_P(Faults, ChapterRetryTest,
                         ::testing::Values(FailCase{kManifest, Fault::Unavailable},
                                           FailCase{kManifest, Fault::Reset},
                                           FailCase{kSheetB, Fault::ShortBody},
                                           FailCase{kSheetB, Fault::NotFound},
                                           FailCase{kSheetA, Fault::Stall}));

// Faults that the manifest itself shows. Each ends the stream with a single error event that
// starts with the manifest's URL, and neither the hook nor IsLoaded learns of the chapter.
TEST_F(ChapterManagerTest, UnusableChapterEndsWithAnErrorNamingItsUrl) {
    struct Case {
        std::string name;
        std::string manifest;  // served at <name>/chapter.json
        std::string message;
    };
    const std::vector<Case> cases = {
        {"notjson", "{\"scenarioSheets\": [", ":1:21: syntax error while parsing value"},
        {"nosheet", R"({"scenarioSheets": []})", "names no scenario sheet"},
        {"escape", R"({"scenarioSheets": ["../ch1/sheets/a.csv"]})", "must be a relative path"},
        {"missingkey", R"({"assets": ["Texture/a.png"]})", "scenarioSheets: missing"},
    };
    auto& manager = Chapters();
    int hooks = 0;
    auto hook = manager.OnChapterLoaded().Subscribe([&] { ++hooks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "chapters/" + c.name + "/chapter.json";
        Put(file, c.manifest);
        const Seen seen = LoadAndWait(Url(file));
        EXPECT_EQ(seen.events, std::vector<std::string>{"error"});
        // rfind with position 0 finds a match at the very start or none, so this asks whether the
        // error begins with the URL.
        EXPECT_EQ(seen.error.rfind(Url(file) + ":", 0), 0u) << seen.error;
        EXPECT_NE(seen.error.find(c.message), std::string::npos) << seen.error;
        EXPECT_FALSE(manager.IsLoaded(Url(file)));
    }
    // A URL the path policy refuses never reaches the network.
    const std::string outside = host.Url("/elsewhere/chapter.json");
    {
        engine::LogCapture log;
        const Seen seen = LoadAndWait(outside);
        EXPECT_EQ(seen.events, std::vector<std::string>{"error"});
        EXPECT_EQ(seen.error.rfind(outside + ": refused", 0), 0u) << seen.error;
    }
    EXPECT_EQ(host.RequestsFor("/elsewhere/chapter.json"), 0);
    EXPECT_EQ(hooks, 0);
}

// One fault of a chapter's content refuses the whole chapter: the error names the chapter and
// the file, nothing joins, and the files fetched for it are not kept, so that the chapter
// mended on the host loads at the same URL.
TEST_F(ChapterManagerTest, AnyFaultOfItsContentRefusesTheWholeChapter) {
    // The kind of login page that a Wi-Fi network may answer with in place of the file. The
    // request itself succeeds, so only the content can give it away.
    const std::string html =
        "<!DOCTYPE html>\n<html><body>Wi-Fi にログインしてください</body></html>\n";
    struct Case {
        std::string name;
        std::string file;  // of the chapter's folder, served with `text` in place of the good one
        std::string text;
        std::string message;  // part of the error, after the file's URL
    };
    const std::vector<Case> cases = {
        {"manifest answered a web page", "chapter.json", html, "web page (HTML)"},
        {"sheet answered a web page", "sheets/b.csv", html, "web page (HTML)"},
        {"parameter sheet answered a web page", "sheets/params.csv", html, "web page (HTML)"},
        {"sheet outside the chapter's folder", "chapter.json",
         R"({"scenarioSheets": ["sheets/a.csv", "../ch1/sheets/b.csv"]})", "scenarioSheets[1]"},
        {"asset path that leaves the asset root", "chapter.json",
         R"({"scenarioSheets": ["sheets/a.csv"], "assets": ["../../secret.png"]})", "assets[0]"},
        {"unknown key", "chapter.json", R"({"scenarioSheets": ["sheets/a.csv"], "music": "x.ogg"})",
         "music: unknown key"},
        {"row that does not read", "sheets/a.csv", "Command,Arg1,Text\n,,一行目\n,,\"閉じない\n",
         ":3: "},
        {"parameter row in error", "sheets/params.csv",
         "Label,Type,Value,FileType\nHearts,Number,3,Default\n", "Hearts"},
    };
    auto& manager = Chapters();
    int hooks = 0;
    auto hook = manager.OnChapterLoaded().Subscribe([&] { ++hooks; });
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the URLs apart, so nothing loaded or cached for an earlier
        // case can answer for a later one.
        const std::string dir = "chapters/case" + std::to_string(i) + "/";
        // Writes all four files of a good chapter. It runs before the fault is put in and again to
        // mend it. The label in a.csv carries the case number, because the mended chapters of
        // earlier cases stay loaded.
        auto putGood = [&] {
            Put(dir + "chapter.json", R"({"scenarioSheets": ["sheets/a.csv", "sheets/b.csv"],)"
                                      R"( "parameterSheet": "sheets/params.csv"})");
            Put(dir + "sheets/a.csv",
                "Command,Arg1,Text\n*Case" + std::to_string(i) + ",,\n,,はじめまして\n");
            Put(dir + "sheets/b.csv", "Command,Arg1,Text\n,,つづき\n");
            Put(dir + "sheets/params.csv", "Label,Type,Value,FileType\nHearts,Int,3,Default\n");
        };
        putGood();
        // Has to follow putGood, which would otherwise overwrite the faulty file.
        Put(dir + c.file, c.text);
        const std::string url = Url(dir + "chapter.json");
        engine::LogCapture log;

        const Seen seen = LoadAndWait(url);
        EXPECT_EQ(seen.events, std::vector<std::string>{"error"});
        EXPECT_EQ(seen.error.rfind(url + ": ", 0), 0u) << seen.error;
        EXPECT_NE(seen.error.find(Url(dir + c.file)), std::string::npos) << seen.error;
        EXPECT_NE(seen.error.find(c.message), std::string::npos) << seen.error;
        // One fault, one line: nothing that only follows from it.
        EXPECT_EQ(seen.error.find('\n'), std::string::npos) << seen.error;
        EXPECT_GE(log.ErrorCount(), 1u);
        // Each earlier case ran the hook once, when its mended chapter loaded. At index 2 the
        // count is therefore 2 and must not grow through the refusal.
        EXPECT_EQ(hooks, static_cast<int>(i));
        EXPECT_FALSE(manager.IsLoaded(url));
        // The good files of the chapter must be gone from the cache as well, not just the faulty
        // one.
        for (const char* name :
             {"chapter.json", "sheets/a.csv", "sheets/b.csv", "sheets/params.csv"})
            EXPECT_FALSE(files->IsCached(Url(dir + name))) << name;

        // Mended on the host: the next try fetches it again and it loads.
        putGood();
        // The same URL is asked for again on the same manager, so a remembered refusal or a kept
        // file would show here.
        const Seen again = LoadAndWait(url);
        ASSERT_EQ(again.values.size(), 1u) << again.error;
        EXPECT_TRUE(again.values[0]->errors.empty());
        EXPECT_EQ(hooks, static_cast<int>(i) + 1);
    }
    // Every case has added its mended chapter once, and no refused try has left an entry.
    EXPECT_EQ(manager.Chapters().size(), cases.size());
}

// The expected value comes from the game's own AssetLocation and not from a literal, so the two
// ways of joining cannot drift apart. The cases cover a base with a trailing slash, an empty file
// name and backslashes.
TEST_F(ChapterManagerTest, AssetPathJoinsAsTheGameJoinsAssetPaths) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://h/objects/sorane", "Texture/Bg/Beach.png"},
        {"https://h/objects/sorane/", "Chara/Akari.png"},
        {"https://h/objects/sorane", ""},
        {"https://h/objects/sorane", "Texture\\Bg\\a.png"},
    };
    files = MakeManager();
    for (const auto& [hostBase, file] : cases) {
        const Scripts::AssetLocation location(hostBase);
        const ChapterManager manager(world.GetWorld(), *files, location.Root());
        EXPECT_EQ(manager.AssetPath(file), location.Path({file})) << hostBase << " + " << file;
    }
}

// Base settings name Beach and Akari; the chapter adds Ren and lists Beach again and a sound.
class ChapterDownloadTest : public ChapterManagerTest {
protected:
    // Runs after the base constructor, so this manifest replaces the one put there. It shows both
    // forms of an asset entry: a bare path, and an object that also gives the size.
    ChapterDownloadTest() {
        Put(kManifest, R"({"scenarioSheets": ["sheets/a.csv"],
                           "charactersSheet": "sheets/characters.csv",
                           "assets": ["Texture/Bg/Beach.png",
                                      {"path": "Sound/Wave.ogg", "size": 1234}]})");
        Put("chapters/ch1/sheets/characters.csv",
            "Label,Pattern,FileName,DisplayName\nRen,,Chara/Ren.png,蓮\n");
        for (const char* name : {"Texture/Bg/Beach.png", "Chara/Akari.png", "Chara/Ren.png"}) {
            // sizes holds the pictures made so far, so the widths come out as 4, 5 and 6 and each
            // picture has a seed of its own.
            const auto png = test::MakePng(4 + static_cast<int>(sizes.size()), 3,
                                           static_cast<uint32_t>(sizes.size()));
            sizes[name] = png.size();
            host.Put(Path(name), png);
        }
        // Must agree with the size in the manifest, because the download totals are checked
        // against this map.
        sizes["Sound/Wave.ogg"] = 1234;
        host.Put(Path("Sound/Wave.ogg"), std::vector<uint8_t>(1234, 7));
    }

    // Settings that the engine has before any chapter. Narrator has no file name, so that
    // character must add no picture to a download.
    scenario::SettingSheets Base() {
        std::vector<std::string> errors;
        scenario::SettingSheets base;
        base.ReadFiles(
            scenario::CsvReader::Read("Label,Pattern,FileName\nBeach,,Texture/Bg/Beach.png\n",
                                      "sheets/files.csv", errors),
            errors);
        base.ReadCharacters(
            scenario::CsvReader::Read("Label,Pattern,FileName,DisplayName\nAkari,,Chara/Akari.png,"
                                      "あかり\nNarrator,,,ナレーター\n",
                                      "sheets/characters.csv", errors),
            errors);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        return base;
    }

    // Makes a new chapter manager with the base settings and returns once the chapter has loaded.
    // Only the manifest and its sheets are fetched by then, not the assets they name.
    ChapterManager& LoadChapter() {
        auto& manager = Chapters(Base());
        const Seen seen = LoadAndWait(Url(kManifest));
        EXPECT_EQ(seen.values.size(), 1u);
        return manager;
    }

    // Runs a download stream to its end; the progress values it reported.
    std::vector<ChapterManager::Progress> RunDownload(rx::Observable<ChapterManager::Progress> d) {
        std::vector<ChapterManager::Progress> seen;
        bool completed = false;
        // Only completion sets the flag, so a stream that ended in another way would fail the wait
        // below.
        auto sub = d.Subscribe([&](const ChapterManager::Progress& p) { seen.push_back(p); },
                               nullptr, [&] { completed = true; });
        EXPECT_TRUE(RunUntil([&] { return completed; }));
        return seen;
    }

    // Size in bytes of each of the four downloadable files, keyed by the path below the asset
    // root.
    std::map<std::string, uint64_t> sizes;
};

TEST_F(ChapterDownloadTest, AllAssetFilesNamesEachPictureAndChapterFileOnce) {
    auto& manager = LoadChapter();
    const Scripts::AssetLocation assets(settings.assetHost);
    std::vector<std::string> paths;
    for (const AssetFile* f : manager.AllAssetFiles()) paths.push_back(f->Path());
    // The order is checked too: base files, base characters, the chapter's characters, then its
    // asset list. Beach is in the first and the last of these and appears once, at its first
    // place.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         assets.Path({"Texture/Bg/Beach.png"}), assets.Path({"Chara/Akari.png"}),
                         assets.Path({"Chara/Ren.png"}), assets.Path({"Sound/Wave.ogg"})}));
    // Known from the manifest; nothing has been downloaded at this point.
    EXPECT_EQ(files->File(assets.Path({"Sound/Wave.ogg"})).Size(), 1234u);
    // The manager's settings join the base with the chapter, while the chapter's own settings keep
    // just what its sheets define.
    EXPECT_TRUE(manager.Settings().HasCharacter("Ren"));
    EXPECT_TRUE(manager.Settings().HasCharacter("Akari"));
    EXPECT_TRUE(manager.Chapters()[0]->settings.HasCharacter("Ren"));
    EXPECT_FALSE(manager.Chapters()[0]->settings.HasCharacter("Akari"));
}

TEST_F(ChapterDownloadTest, DownloadAllFetchesEveryFileOnceAndProgressReachesTheTotal) {
    auto& manager = LoadChapter();
    // Taken after the chapter has loaded, so that the requests for its manifest and sheets do not
    // count as downloads.
    const int before = host.RequestCount();
    const auto progress = RunDownload(manager.DownloadAll());

    for (const auto& [name, size] : sizes) EXPECT_EQ(host.RequestsFor(Path(name)), 1) << name;
    EXPECT_EQ(host.RequestCount(), before + 4);
    ASSERT_FALSE(progress.empty());
    const uint64_t total =
        std::accumulate(sizes.begin(), sizes.end(), uint64_t{0},
                        [](uint64_t sum, const auto& e) { return sum + e.second; });
    // The manifest gives a size for Wave.ogg alone. The sizes of the pictures have to be in the
    // total by the last value.
    const auto& last = progress.back();
    EXPECT_EQ(last.filesDone, 4u);
    EXPECT_EQ(last.filesTotal, 4u);
    EXPECT_EQ(last.bytesReceived, total);
    EXPECT_EQ(last.bytesTotal, total);
    // Neither count may go backwards, or a progress bar would jump back.
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i].bytesReceived, progress[i - 1].bytesReceived);
        EXPECT_GE(progress[i].filesDone, progress[i - 1].filesDone);
    }
    // Downloads go to the disk cache only: nothing of them is held in memory.
    for (AssetFile* f : manager.AllAssetFiles()) {
        EXPECT_TRUE(files->IsCached(*f)) << f->Path();
        EXPECT_FALSE(f->IsLoaded()) << f->Path();
    }

    // Everything is cached: a second run completes without a request.
    EXPECT_FALSE(RunDownload(manager.DownloadAll()).empty());
    // Still four above the start, so the second run made no request.
    EXPECT_EQ(host.RequestCount(), before + 4);

    // After a restart the chapter and its files come from the disk cache, and the files are
    // not loaded into memory only to be counted.
    chapters.reset();
    // The chapter manager has to go first because it was given this file manager. The reference
    // named manager is not valid from here on, and LoadChapter makes both objects anew.
    files.reset();
    ReopenDatabase();
    auto& restarted = LoadChapter();
    EXPECT_FALSE(RunDownload(restarted.DownloadAll()).empty());
    // The manifest and the sheets are included: loading the chapter again has not added a request
    // either.
    EXPECT_EQ(host.RequestCount(), before + 4);
    for (AssetFile* f : restarted.AllAssetFiles()) {
        EXPECT_TRUE(files->IsCached(*f)) << f->Path();
        // A state of None means more than not loaded: no load was even started for the files.
        EXPECT_EQ(f->State(), AssetFile::LoadState::None) << f->Path();
    }
}

// Fetches the pictures of the given labels together with everything in the chapter's asset list.
TEST_F(ChapterDownloadTest, DownloadInUseFetchesTheLabelsPicturesAndTheChapterFiles) {
    auto& manager = LoadChapter();
    // No setting has the label Nobody; it must neither stop the download nor keep the stream from
    // completing.
    RunDownload(manager.DownloadInUse({"Akari", "Nobody"}));

    EXPECT_EQ(host.RequestsFor(Path("Chara/Akari.png")), 1);
    EXPECT_EQ(host.RequestsFor(Path("Texture/Bg/Beach.png")), 1);  // the chapter lists it
    EXPECT_EQ(host.RequestsFor(Path("Sound/Wave.ogg")), 1);
    // The chapter defines Ren, but the label was not asked for and the picture is not in the asset
    // list.
    EXPECT_EQ(host.RequestsFor(Path("Chara/Ren.png")), 0);
}

}  // namespace
