#include "platform/scenario/runtime/ScenarioAssembly.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/assets/ChapterManager.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/saves/ScenarioSaves.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A folder whose manifest.json names a.csv and starts at "A".
class ScenarioAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir_ / "manifest.json",
              R"({"scenarioSheets": ["a.csv"], "parameterSheet": "param.csv",)"
              R"( "assetHost": "https://file.example/x", "startLabel": "A"})");
        Write(dir_ / "a.csv", "Command,Text\n*A,\n,えー\n");
        Write(dir_ / "b.csv", "Command,Text\n*B,\n,びー\n");
        Write(dir_ / "param.csv", "Label,Type,Value,FileType\nDay,Int,3,\nOops,Nope,,\n");
        fs::create_directories(dir_ / "templates");
        fs::create_directories(dir_ / "scenes");
    }

    test::TempFolder dir_;
};

TEST_F(ScenarioAssemblyTest, AManifestHandedInIsTheOnlyOneRead) {
    std::vector<std::string> ignored;
    std::optional<Manifest> manifest = Manifest::Parse(
        R"({"scenarioSheets": ["b.csv"], "parameterSheet": "param.csv", "startLabel": "B",)"
        R"( "assetHost": "https://given.example/y/", "platform": "iOS"})",
        ignored);
    ASSERT_TRUE(manifest);
    engine::LogCapture log;
    ScenarioAssembly assembly = ScenarioAssembly::Read(dir_.Path(), *manifest);

    ASSERT_TRUE(assembly.GetManifest());
    EXPECT_EQ(assembly.StartLabel(), "B");
    EXPECT_EQ(assembly.AssetRoot(), "https://given.example/y/iOS");
    std::vector<Sheet> sheets = assembly.TakeScenarioSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Name(), "b");
    EXPECT_EQ(assembly.TakeParams().GetInt("Day"), 3);
    // The parameter sheet's bad row is an error of the boot, logged once.
    ASSERT_EQ(assembly.Errors().size(), 1u);
    EXPECT_NE(assembly.Errors()[0].find("param.csv:3"), std::string::npos) << assembly.Errors()[0];
    EXPECT_EQ(log.Errors(), assembly.Errors());
}

TEST_F(ScenarioAssemblyTest, TheAssetHostIsTheOneGivenElseTheManifestsAsAURL) {
    const std::string assets =
        "file://" + fs::weakly_canonical(dir_ / "assets").generic_string() + "/Android";
    struct Case {
        std::string given;
        std::string root;
    };
    const Case cases[] = {
        {"", "https://file.example/x/Android"},
        {"https://other.example/z//", "https://other.example/z/Android"},
        {"file:assets", assets},
        {"file:///srv/novel", "file:///srv/novel/Android"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ScenarioAssembly assembly = ScenarioAssembly::Read(dir_.Path(), c.given);
        EXPECT_EQ(assembly.AssetRoot(), c.root);
        EXPECT_EQ(assembly.AssetHost() + "/Android", c.root);
        EXPECT_EQ(assembly.StartLabel(), "A");
    }

    Write(dir_ / "manifest.json", R"({"scenarioSheets": ["a.csv"]})");
    ScenarioAssembly none = ScenarioAssembly::Read(dir_.Path());
    EXPECT_EQ(none.AssetHost(), "");
    EXPECT_EQ(none.AssetRoot(), "") << "no host, no downloads";
    EXPECT_EQ(none.StartLabel(), "");
}

TEST_F(ScenarioAssemblyTest, AFolderWithoutAManifestReadsAsNothingToPlay) {
    fs::remove(dir_ / "manifest.json");
    engine::LogCapture log;
    ScenarioAssembly assembly = ScenarioAssembly::Read(dir_.Path());
    EXPECT_EQ(assembly.GetManifest(), nullptr);
    EXPECT_TRUE(assembly.TakeScenarioSheets().empty());
    ASSERT_FALSE(assembly.Errors().empty());
    EXPECT_TRUE(log.Contains("manifest.json"));
}

TEST_F(ScenarioAssemblyTest, TheAssembledServicesLoadBelowTheRootAndCacheBesideTheDatabase) {
    engine::VirtualHost host;
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
    engine::Database db(dir_ / "saves/novel.db");
    ScenarioAssembly assembly = ScenarioAssembly::Read(dir_.Path(), "file:assets");
    EXPECT_FALSE(assembly.IsAssembled());
    assembly.Assemble(engine, &db);
    ASSERT_TRUE(assembly.IsAssembled());

    BootServices set = assembly.TakeServices();
    ASSERT_TRUE(set.Files());
    ASSERT_TRUE(set.Chapters());
    EXPECT_EQ(set.Db(), &db);
    ASSERT_TRUE(set.Saves());
    EXPECT_EQ(set.Saves()->Db(), &db);
    EXPECT_TRUE(set.Graphics());
    EXPECT_TRUE(set.Sound());
    EXPECT_EQ(set.Files()->Settings().assetHost, assembly.AssetHost());
    EXPECT_EQ(set.Files()->Settings().dataFolder, dir_.Path());
    EXPECT_EQ(set.Files()->Settings().cacheFolder, dir_ / "saves/AssetCache");
    EXPECT_EQ(set.Chapters()->AssetPath("ch1/chapter.json"),
              assembly.AssetRoot() + "/ch1/chapter.json");
    EXPECT_FALSE(assembly.TakeServices().Files()) << "handed over once";

    set.LetGoOfDatabase();
    EXPECT_FALSE(set.Saves()->IsOpen()) << "the saves close before the database may";
    EXPECT_EQ(set.Files(), nullptr);
    EXPECT_EQ(set.Db(), nullptr);
}

TEST_F(ScenarioAssemblyTest, TheBootsDatabaseIsTheOneGivenElseTheOneTheSavesAreOpenOn) {
    engine::VirtualHost host;
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
    auto& scenes = host.GetWorld().CreateObject("Saves").AddComponent<ScenarioSaves>();
    engine::Database given(dir_ / "given.db");
    engine::Database open(dir_ / "open.db");
    ASSERT_TRUE(scenes.Open(engine, open));

    ScenarioAssembly first = ScenarioAssembly::Read(dir_.Path());
    first.Assemble(engine);
    BootServices set = first.TakeServices();
    EXPECT_EQ(set.Db(), &open) << "the scene's saves keep their database, none is opened";
    EXPECT_EQ(set.Saves(), &scenes);

    ScenarioAssembly second = ScenarioAssembly::Read(dir_.Path());
    scenes.Close();
    second.Assemble(engine, &given);
    EXPECT_EQ(second.TakeServices().Db(), &given);
    EXPECT_EQ(scenes.Db(), &given) << "closed saves open again on the boot's database";
    scenes.Close();
}

TEST_F(ScenarioAssemblyTest, TheEngineMakesNoServicesOfItsOwn) {
    engine::VirtualHost host;
    auto& engine = host.GetWorld().CreateObject("Engine").AddComponent<ScenarioEngine>();
    engine::LogCapture log;
    EXPECT_TRUE(engine.Boot(ScenarioAssembly::Read(dir_.Path())));
    EXPECT_FALSE(engine.IsBootLoading());
    EXPECT_EQ(engine.Saves(), nullptr);
    EXPECT_EQ(engine.Files(), nullptr);
    EXPECT_EQ(engine.Graphics(), nullptr);
    EXPECT_TRUE(engine.Owner().Children().empty()) << "nothing made on the engine's object";
    EXPECT_TRUE(engine.StartNewGame());
}

}  // namespace
