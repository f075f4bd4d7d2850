// The chapter loaders against a real HTTPS asset host: which files each one has fetched, and
// what the player sees when a chapter on the host is not one the story can take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/chapters/AddChapterLoader.h"
#include "game/chapters/OpenSystemDialogs.h"
#include "game/chapters/SampleChapter0.h"
#include "game/chapters/SampleChapterTitle.h"
#include "game/screens/TitleView.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/runtime/ScenarioAssembly.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/DownloadWaitScreen.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/SystemDialog.h"
#include "scenario/AssetTestHost.h"

namespace {

namespace fs = std::filesystem;

// Ten columns, so a sheet row needs nine commas; the text is the eighth field, which is why a
// plain line of story starts with seven commas.
constexpr const char* kHeader = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n";
// Put, Url and Requests all add this prefix, so one short name means the same file in each. It has
// to agree with the "/objects/sorane" given to the assembly plus the manifest's platform, Android.
constexpr const char* kRoot = "/objects/sorane/Android/";

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Reads a real image from the source tree byte for byte; stream buffer iterators skip no
// whitespace. If the file cannot be opened the result is empty, and nothing fails at this point.
std::vector<uint8_t> Picture() {
    std::ifstream in(fs::path(NOVEL_SOURCE_DIR) / "data/templates/Textures/Ui/IconStar.png",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A base story on the title, and chapter Park on the host: its sheet draws the picture Used;
// its files sheet also names Spare, which no row draws, and its manifest lists a theme tune.
struct ChapterOnTheHost {
    // The host is built from the folder's path, which works because folder is declared before host
    // and so is constructed first.
    ChapterOnTheHost() : host(folder.Path()) {
        Write("data/manifest.json",
              R"({"platform": "Android", "parameterSheet": "sheets/Param.csv",
                  "scenarioSheets": ["sheets/Story.csv"], "startLabel": "Start",
                  "settings": {"layers": "sheets/Layer.csv"}})");
        Write("data/sheets/Param.csv", "Label,Type,Value,FileType\nCoins,Int,0,Default\n");
        Write("data/sheets/Layer.csv", "Name,Type,Order,X,Y,Width,Height\nBg,Bg,0,,,,\n");
        Write("data/sheets/Story.csv",
              std::string(kHeader) + "*Start,,,,,,,,,\n,,,,,,,はじまり,,\n");
        // The chapter and its assets are on the host before the engine boots, so a test only has
        // to press the button, or first overwrite a file it wants broken.
        PutGoodChapter();
        Put("Texture/Used.png", Picture());
        Put("Texture/Spare.png", Picture());
        // These are 17 bytes while the chapter manifest claims 999. The claimed number is what
        // would turn up in the logged download size if the tune were counted.
        Put("Sound/Theme.mp3", Bytes("ID3 not a picture"));

        db = std::make_unique<engine::Database>(folder / "novel.db");
        engine::World& world = frames.GetWorld();
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        scenario::ScenarioAssembly assembly =
            scenario::ScenarioAssembly::Read(folder / "data", host.Url("/objects/sorane"));
        // The asset host speaks HTTPS with its own certificate authority, so the assembly gets
        // that bundle before it is put to use.
        assembly.SetAssetCaBundle(host.CaBundle());
        assembly.Assemble(*engine, db.get());
        // The assembly is moved into the engine and must not be used after this. EXPECT rather
        // than ASSERT, because a fatal assertion returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(engine->Boot(std::move(assembly)));
        world.CreateObject("ScenarioUi").AddComponent<scenario::ScenarioUi>();
        title = &world.CreateObject("Title").AddComponent<TitleView>();
        mainGame = &world.CreateObject("MainGame").AddComponent<scenario::MainGameScreen>();
        mainGame->SetEngine(engine);
        title->mainGame = mainGame;
        wait = &world.CreateObject("DownloadWait").AddComponent<scenario::DownloadWaitScreen>();
        wait->SetEngine(engine::Handle<scenario::ScenarioEngine>(engine));
        wait->Owner().SetActive(false);
        title->Open();
        frames.Step(2);
    }
    // The engine was given a raw pointer to db, and members die in reverse order of declaration:
    // db would go before frames, whose world owns the engine. Destroying the engine here ends it
    // while the database still exists.
    ~ChapterOnTheHost() { frames.GetWorld().DestroyImmediate(engine->Owner()); }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((folder / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anyone reads it.
        std::ofstream(folder / name) << text;
    }
    void Put(const std::string& name, std::vector<uint8_t> bytes) {
        host.Put(kRoot + name, std::move(bytes));
    }
    // Also called in the middle of a test to replace a broken file. It puts back the manifest and
    // both sheets, whichever of them was spoilt; the pictures and the tune are put once, by the
    // constructor.
    void PutGoodChapter() {
        Put("Chapters/Park/chapter.json",
            Bytes(R"({"scenarioSheets": ["sheets/Park.csv"], "filesSheet": "sheets/Texture.csv",)"
                  R"( "assets": [{"path": "Sound/Theme.mp3", "size": 999}]})"));
        Put("Chapters/Park/sheets/Park.csv",
            Bytes(std::string(kHeader) +
                  "*ParkStart,,,,,,,,,\nBg,Used,,,,,,,,\n,,,,,,,公園に着いた,,\n"));
        Put("Chapters/Park/sheets/Texture.csv",
            Bytes("Label,Pattern,FileName\nUsed,,Texture/Used.png\nSpare,,Texture/Spare.png\n"));
    }

    // Adds a loader that knows a single chapter, so 0 is the one valid index; its manifest path
    // and its start label are paired by position. The title is set afterwards because the helper
    // takes just the engine, main game and wait screen.
    template <class Loader>
    Loader& AddLoader() {
        auto& loader =
            test::AddChapterLoader<Loader>(frames.GetWorld(), {engine, mainGame, wait},
                                           {"Chapters/Park/chapter.json"}, {"ParkStart"});
        loader.title = title;
        return loader;
    }
    std::string Url(const std::string& name) const { return host.Url(kRoot + name); }
    int Requests(const std::string& name) const { return host.RequestsFor(kRoot + name); }

    // The order of these members matters: folder comes before host, which needs its path, and
    // types and log come before frames, so they outlive the world and its objects.
    test::TempFolder folder;
    test::AssetTestHost host;
    test::GameTypes types;
    engine::LogCapture log;
    engine::VirtualHost frames;
    std::unique_ptr<engine::Database> db;
    scenario::ScenarioEngine* engine = nullptr;
    TitleView* title = nullptr;
    scenario::MainGameScreen* mainGame = nullptr;
    scenario::DownloadWaitScreen* wait = nullptr;
};

// The simple loader fetches what the story uses, the complete one every file of the scenario
// data; both name the file the engine has no use for and leave it out of the size to fetch.
TEST(ChapterDownload, EachLoaderFetchesItsSetOfFiles) {
    struct Case {
        const char* loader;
        int spareRequests;
    };
    // Each case gets a new host and world, so request counts start at zero and nothing is cached
    // from the case before.
    for (const Case& c : {Case{"SampleChapter0", 0}, Case{"SampleChapterTitle", 1}}) {
        SCOPED_TRACE(c.loader);
        ChapterOnTheHost t;
        // The two loaders are different types, so one branch is cast to the shared base to give
        // the conditional a common type. Just the chosen branch runs, and one loader is added.
        ChapterLoader& loader = std::string(c.loader) == "SampleChapter0"
                                    ? static_cast<ChapterLoader&>(t.AddLoader<SampleChapter0>())
                                    : t.AddLoader<SampleChapterTitle>();
        loader.OnClickDownLoadChpater(0);
        ASSERT_TRUE(test::StepUntil(t.frames, [&] {
            return t.mainGame->IsOpen() && t.engine->Page().Text() == "公園に着いた";
        })) << ::testing::PrintToString(t.log.Errors());
        t.frames.Step(3);
        EXPECT_FALSE(t.title->IsOpen());
        // Exactly one request: drawing the picture after the download must not fetch it again.
        EXPECT_EQ(t.Requests("Texture/Used.png"), 1);
        EXPECT_EQ(t.Requests("Texture/Spare.png"), c.spareRequests);
        EXPECT_TRUE(t.engine->Files()->IsCached(t.Url("Texture/Used.png")));
        EXPECT_TRUE(t.log.Contains(std::string(ChapterLoader::NotSupportedType)));
        EXPECT_TRUE(t.log.Contains("Theme.mp3"));
        // The pictures' sizes are not known before they arrive; the tune's is, but it does not
        // count.
        bool sized = false;
        // Compares the whole line, so "Download Size 999" would not pass.
        for (const engine::LogLine& line : t.log.Lines()) sized |= line.text == "Download Size 0";
        EXPECT_TRUE(sized);
    }
}

// A chapter the host serves but the story cannot take: one dialog naming the chapter and the
// file, the title stays, nothing of it joins, and none of its files stays in the cache.
TEST(ChapterDownload, AChapterThatIsNotUsableLeavesThePlayerOnTheTitle) {
    const std::string html = "<!DOCTYPE html>\n<html><body>ログインしてください</body></html>\n";
    struct Case {
        const char* name;
        const char* file;  // of the chapter's folder, served with `text`
        std::string text;
        std::string says;  // after the file's name
    };
    const std::vector<Case> cases = {
        {"the chapter URL answers a web page", "chapter.json", html, "HTML"},
        {"a sheet does not parse", "sheets/Park.csv",
         std::string(kHeader) + "*ParkStart,,,,,,,,,\n,,,,,,,\"閉じない,,\n", ":3: "},
        {"the manifest names a file outside its folder", "chapter.json",
         R"({"scenarioSheets": ["sheets/Park.csv", "../Other/sheets/Park.csv"]})",
         "../Other/sheets/Park.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterOnTheHost t;
        t.Put(std::string("Chapters/Park/") + c.file, Bytes(c.text));
        // The sheet outside the folder really exists on the host, so the refusal is about its path
        // and not a failed fetch. Its label, Elsewhere, would show if it had joined anyway.
        t.Put("Chapters/Other/sheets/Park.csv",
              Bytes(std::string(kHeader) + "*Elsewhere,,,,,,,,,\n"));
        auto& loader = t.AddLoader<SampleChapterTitle>();
        // With no reset asked for, the 70 coins set below must survive the refusal; the sheet's
        // default of 0 would reveal a reset.
        loader.resetParam = false;
        ASSERT_TRUE(t.engine->Params().SetInt("Coins", 70));
        loader.OnClickDownLoadChpater(0);
        ASSERT_TRUE(test::StepUntil(
            t.frames, [&] { return !test::OpenSystemDialogs(t.frames.GetWorld()).empty(); }));
        // A few more frames give a second dialog, or a late change of screen, time to appear
        // before the checks.
        t.frames.Step(3);

        std::vector<scenario::SystemDialog*> dialogs = test::OpenSystemDialogs(t.frames.GetWorld());
        ASSERT_EQ(dialogs.size(), 1u);
        const std::string& message = dialogs[0]->Message();
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // "starts with" test.
        EXPECT_EQ(message.rfind(ChapterLoader::RefusedMessage, 0), 0u) << message;
        EXPECT_NE(message.find(t.Url("Chapters/Park/chapter.json")), std::string::npos) << message;
        const size_t file = message.find(t.Url(std::string("Chapters/Park/") + c.file));
        ASSERT_NE(file, std::string::npos) << message;
        // The search begins at the file's URL, so the reason has to follow the file it belongs to.
        // An earlier match elsewhere in the message does not count.
        EXPECT_NE(message.find(c.says, file), std::string::npos) << message;

        EXPECT_TRUE(t.title->IsOpen());
        EXPECT_FALSE(t.wait->IsOpen());
        EXPECT_FALSE(t.mainGame->IsOpen());
        EXPECT_TRUE(t.engine->Chapters()->Chapters().empty());
        EXPECT_FALSE(t.engine->Script().HasLabel("ParkStart"));
        EXPECT_FALSE(t.engine->Script().HasLabel("Elsewhere"));
        EXPECT_EQ(t.engine->Params().GetInt("Coins"), 70);
        // All three are checked in each case, including those that were served intact: a refused
        // chapter leaves none of its files behind.
        for (const char* name : {"chapter.json", "sheets/Park.csv", "sheets/Texture.csv"})
            EXPECT_FALSE(t.engine->Files()->IsCached(t.Url(std::string("Chapters/Park/") + name)))
                << name;
        // The refusal comes before any picture is asked for.
        EXPECT_EQ(t.Requests("Texture/Used.png"), 0);

        // Mended on the host, the same button plays the chapter.
        t.PutGoodChapter();
        // The dialog is dismissed first, then the same loader object is pressed again, which shows
        // that a refusal does not leave it stuck.
        ASSERT_TRUE(dialogs[0]->GetButton()->Press());
        loader.OnClickDownLoadChpater(0);
        EXPECT_TRUE(test::StepUntil(t.frames, [&] {
            return t.mainGame->IsOpen() && t.engine->Page().Text() == "公園に着いた";
        }));
    }
}

}  // namespace
