#include "platform/scenario/runtime/ScenarioData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ScenarioData, BundledDataFolderLoadsWithoutErrors) {
    ScenarioData data = ScenarioData::Load(fs::path(NOVEL_SOURCE_DIR) / "data");
    EXPECT_EQ(data.Errors(), std::vector<std::string>{});
    ASSERT_NE(data.GetManifest(), nullptr);

    ASSERT_EQ(data.ScenarioSheets().size(), 4u);
    EXPECT_EQ(data.ScenarioSheets()[0].Name(), "Prologue");
    EXPECT_EQ(data.ScenarioSheets()[0].File(), "sheets/Prologue.csv");
    EXPECT_EQ(data.ScenarioSheets()[0].Header(),
              (std::vector<std::string>{"Command", "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6",
                                        "Text", "Voice", "PageCtrl"}));

    const Sheet* params = data.ParameterSheet();
    ASSERT_NE(params, nullptr);
    std::vector<std::string> names;
    for (const SheetRow& row : params->Rows())
        names.emplace_back(row.Cell(params->Column("Label")));
    for (const char* economy : {"Money", "Stamina", "StaminaTime", "StaminaRecoverVideoTime",
                                "Weekly", "Day", "LoginBonusDateTime", "SimpleGameDateTime"})
        EXPECT_NE(std::find(names.begin(), names.end(), economy), names.end()) << economy;

    ASSERT_FALSE(data.TableSheets().empty());
    EXPECT_EQ(data.TableSheets()[0].sheet.Name(), "TipsTbl");
    EXPECT_TRUE(std::any_of(data.TableSheets().begin(), data.TableSheets().end(),
                            [](const auto& t) { return t.sheet.Name() == "DialogTbl"; }));

    const SettingSheets& s = data.Settings();
    EXPECT_EQ(s.DisplayName("Akari"), "あかり");
    EXPECT_NE(s.DefaultLayer(LayerType::Bg), nullptr);
    EXPECT_NE(s.DefaultLayer(LayerType::Character), nullptr);
    EXPECT_TRUE(s.HasFile("BgSchoolRoad"));
    EXPECT_NE(s.Particle("Sakura"), nullptr);

    // Every character line of the story names a character the setting defines.
    for (const Sheet& sheet : data.ScenarioSheets()) {
        for (const SheetRow& row : sheet.Rows()) {
            std::string_view speaker = row.Cell(sheet.Column("Arg1"));
            if (row.Cell(sheet.Column("Command")).empty() && !speaker.empty()) {
                EXPECT_TRUE(s.HasCharacter(speaker)) << sheet.File() << ":" << row.line;
            }
        }
    }
}

TEST(ScenarioData, MissingFilesAndSheetErrorsAreCollectedAndTheRestLoads) {
    test::TempFolder dir;
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "scenes");
    Write(dir / "manifest.json", R"({
        "parameterSheet": "sheets/Param.csv",
        "tableSheets": ["sheets/CostumeTbl.csv"],
        "scenarioSheets": ["sheets/a.csv", "sheets/missing.csv", "sheets/b.csv"],
        "settings": {"layers": "sheets/Layer.csv"},
        "startScene": "Main"
    })");
    Write(dir / "sheets/a.csv", "Command,Arg1,Text\n,,one\n\"broken,,two\n,,three\n");
    Write(dir / "sheets/b.csv", "Command,Arg1,Text\n,,four\n");
    Write(dir / "sheets/Param.csv", "Label,Type,Value,FileType\nMoney,Int,0,Default\n");
    Write(dir / "sheets/Layer.csv", "Name,Type,Order\nBg,Bg,0\nX,Nope,1\n");

    ScenarioData data = ScenarioData::Load(dir.Path());
    EXPECT_EQ(data.Errors(),
              (std::vector<std::string>{
                  "sheets/a.csv:3: quoted field opened at column 1 is not closed before end of "
                  "file",
                  "manifest.json: scenarioSheets[1]: 'sheets/missing.csv' does not exist",
                  "manifest.json: tableSheets[0]: 'sheets/CostumeTbl.csv' does not exist",
                  "sheets/Layer.csv:3: Type 'Nope' must be Bg, Character or Sprite",
                  "manifest.json: startScene: 'scenes/Main.json' does not exist"}));
    ASSERT_EQ(data.ScenarioSheets().size(), 2u);
    EXPECT_EQ(data.ScenarioSheets()[0].Rows().size(), 2u);  // "one" and "three"
    EXPECT_EQ(data.ScenarioSheets()[1].Name(), "b");
    EXPECT_NE(data.ParameterSheet(), nullptr);
    EXPECT_TRUE(data.Settings().HasLayer("Bg"));
}

TEST(ScenarioData, LinkLeadingOutOfTheFolderAndMissingManifest) {
    test::TempFolder outside;
    Write(outside / "secret.csv", "Command,Text\n,secret\n");
    test::TempFolder dir;
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "sheets");
    fs::create_symlink(outside / "secret.csv", dir / "sheets/a.csv");
    Write(dir / "manifest.json", R"({"scenarioSheets": ["sheets/a.csv"]})");

    ScenarioData data = ScenarioData::Load(dir.Path());
    EXPECT_EQ(data.Errors(), (std::vector<std::string>{
                                 "manifest.json: scenarioSheets[0]: 'sheets/a.csv' leads outside "
                                 "the data folder"}));
    EXPECT_TRUE(data.ScenarioSheets().empty());

    test::TempFolder empty;
    ScenarioData none = ScenarioData::Load(empty.Path());
    EXPECT_EQ(none.GetManifest(), nullptr);
    ASSERT_EQ(none.Errors().size(), 1u);
    EXPECT_TRUE(none.Errors()[0].starts_with("manifest.json: cannot be read")) << none.Errors()[0];
}

}  // namespace
