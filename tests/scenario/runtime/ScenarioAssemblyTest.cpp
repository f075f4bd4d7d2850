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

TEST_F(ScenarioAssemblyTest, TheAssetServicesLoadBelowTheRootAndCacheBesideTheDatabase) {
    engine::VirtualHost host;
    engine::Database db(dir_ / "saves/novel.db");
    ScenarioAssembly assembly = ScenarioAssembly::Read(dir_.Path(), "file:assets");
    SettingSheets settings = assembly.TakeSettings();
    assembly.MakeAssetServices(host.GetWorld(), db, settings);

    std::unique_ptr<ChapterManager> chapters = assembly.TakeChapters();
    std::unique_ptr<AssetFileManager> files = assembly.TakeFiles();
    ASSERT_TRUE(files);
    ASSERT_TRUE(chapters);
    EXPECT_EQ(files->Settings().assetHost, assembly.AssetHost());
    EXPECT_EQ(files->Settings().dataFolder, dir_.Path());
    EXPECT_EQ(files->Settings().cacheFolder, dir_ / "saves/AssetCache");
    EXPECT_EQ(chapters->AssetPath("ch1/chapter.json"), assembly.AssetRoot() + "/ch1/chapter.json");
    EXPECT_FALSE(assembly.TakeFiles()) << "handed over once";
}

TEST_F(ScenarioAssemblyTest, TheBootsDatabaseIsTheOneSetElseTheOneTheCallerOwnsAlready) {
    engine::Database set(dir_ / "set.db");
    auto owned = std::make_unique<engine::Database>(dir_ / "own.db");
    engine::Database* mine = owned.get();
    EXPECT_EQ(&ScenarioAssembly::ChooseDatabase(&set, nullptr, owned), &set);
    EXPECT_EQ(&ScenarioAssembly::ChooseDatabase(nullptr, nullptr, owned), mine);
    EXPECT_EQ(owned.get(), mine) << "kept by the caller, not opened again";
}

}  // namespace
