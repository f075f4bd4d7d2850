#include "platform/scenario/sheets/SettingSheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scenario/sheets/CsvReader.h"

using namespace scenario;

namespace {

// Errors from parsing go into a local list that must stay empty, so a slip in a test's CSV text
// fails here and does not mix with the setting errors the test compares. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
Sheet Csv(const std::string& text, const std::string& file) {
    std::vector<std::string> errors;
    Sheet sheet = CsvReader::Read(text, file, errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    return sheet;
}

TEST(SettingSheets, FilesByLabelAndPattern) {
    SettingSheets s;
    std::vector<std::string> errors;
    s.ReadFiles(Csv("Label,Pattern,FileName\n"
                    "BgRoad,Evening,Bg/RoadEvening.png\n"
                    "BgRoad,,Bg/Road.png\n"
                    "BgCafe,,Bg/Cafe.png\n"
                    ",,Bg/NoLabel.png\n"
                    "BgPark,,\n"
                    "BgRoad,Evening,Bg/Other.png\n"
                    "BgEvil,,../../etc/passwd\n",
                    "sheets/Texture.csv"),
                errors);
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "sheets/Texture.csv:5: Label is empty", "sheets/Texture.csv:6: FileName is empty",
                  "sheets/Texture.csv:7: file 'BgRoad' pattern 'Evening' is defined twice "
                  "(first on line 2)",
                  "sheets/Texture.csv:8: FileName '../../etc/passwd' must be a relative "
                  "path ('/' between folders, no '..')"}));
    EXPECT_TRUE(s.HasFile("BgRoad"));
    EXPECT_FALSE(s.HasFile("BgPark"));
    // The row without a pattern is the default even when authored after another pattern.
    ASSERT_NE(s.Graphic("BgRoad"), nullptr);
    EXPECT_EQ(s.Graphic("BgRoad")->fileName, "Bg/Road.png");
    EXPECT_EQ(s.Graphic("BgRoad", "Evening")->fileName, "Bg/RoadEvening.png");
    // An unknown pattern gives null; it does not fall back to the row without a pattern.
    EXPECT_EQ(s.Graphic("BgRoad", "Night"), nullptr);
    EXPECT_EQ(s.Graphic("BgEvil"), nullptr);
    // Counts accepted rows, not labels: BgRoad with Evening, BgRoad without a pattern, and BgCafe.
    EXPECT_EQ(s.Files().size(), 3u);
}

TEST(SettingSheets, LayersAndTheDefaultLayerOfEachType) {
    SettingSheets s;
    std::vector<std::string> errors;
    s.ReadLayers(Csv("Name,Type,Order,X,Y,Width,Height\n"
                     "Event,Bg,5,,,,\n"
                     "Bg,bg,0,,,,\n"
                     "Front,Character,15,0,-100,,\n"
                     "Chara,Character,10,,,,\n"
                     "Chara2,Character,10,,,,\n"
                     "Wrong,Sound,1,,,,\n"
                     "Bad,Sprite,x,,,,\n"
                     "Bg,Sprite,3,,,,\n"
                     "Tiny,Sprite,1,,,-5,\n"
                     "Far,Sprite,1,inf,,,\n",
                     "sheets/Layer.csv"),
                 errors);
    // The last message matters because common float parsers accept the text "inf"; here a
    // coordinate has to be finite.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "sheets/Layer.csv:7: Type 'Sound' must be Bg, Character or Sprite",
                          "sheets/Layer.csv:8: Order 'x' is not a number",
                          "sheets/Layer.csv:9: layer 'Bg' is defined twice (first on line 3)",
                          "sheets/Layer.csv:10: Width and Height must not be negative",
                          "sheets/Layer.csv:11: X 'inf' is not a number"}));
    EXPECT_TRUE(s.HasLayer("Event", LayerType::Bg));
    EXPECT_FALSE(s.HasLayer("Event", LayerType::Character));
    EXPECT_FALSE(s.HasLayer("Wrong"));
    // Event is authored first but has order 5, while Bg has order 0: the lowest order decides, not
    // the place in the sheet.
    EXPECT_EQ(s.DefaultLayer(LayerType::Bg)->name, "Bg");
    EXPECT_EQ(s.DefaultLayer(LayerType::Character)->name, "Chara");  // first of the lowest
    // All four Sprite rows were refused, so the type has no layer at all and the answer is null.
    EXPECT_EQ(s.DefaultLayer(LayerType::Sprite), nullptr);
    EXPECT_EQ(s.FindLayer("Front")->y, -100.0f);
}

TEST(SettingSheets, CharactersWithPatternsAndDisplayNames) {
    SettingSheets s;
    std::vector<std::string> errors;
    // Teacher and Mob have neither a pattern nor a file name and still raise no error, unlike a
    // row of the texture sheet with an empty FileName.
    s.ReadCharacters(Csv("Label,Pattern,FileName,DisplayName\n"
                         "Akari,Normal,Chara/Akari/Normal.png,\n"
                         "Akari,Smile,Chara/Akari/Smile.png,あかり\n"
                         "Akari,Angry,Chara/Akari/Angry.png,アカリ\n"
                         "Teacher,,,先生\n"
                         "Mob,,,\n"
                         "Akari,Smile,Chara/Akari/Smile2.png,\n",
                         "sheets/Character.csv"),
                     errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"sheets/Character.csv:7: character 'Akari' "
                                                "pattern 'Smile' is defined twice (first on "
                                                "line 3)"}));
    EXPECT_TRUE(s.HasCharacter("Akari"));
    EXPECT_FALSE(s.HasCharacter("akari"));
    EXPECT_EQ(s.Character("Akari")->pattern, "Normal");  // no empty pattern: the first row
    EXPECT_EQ(s.Character("Akari", "Angry")->fileName, "Chara/Akari/Angry.png");
    EXPECT_EQ(s.Character("Akari", "Sad"), nullptr);
    // The name belongs to the label, not to one pattern: the Normal row has none, so the first one
    // filled in, on the Smile row, is used, and the later one on the Angry row does not replace
    // it.
    EXPECT_EQ(s.DisplayName("Akari"), "あかり");
    EXPECT_EQ(s.DisplayName("Teacher"), "先生");
    // With no display name on its row the label itself is shown, whereas an unknown label gives an
    // empty text.
    EXPECT_EQ(s.DisplayName("Mob"), "Mob");
    EXPECT_EQ(s.DisplayName("Nobody"), "");
}

TEST(SettingSheets, ParticlesAndSheetsMissingAColumn) {
    SettingSheets s;
    std::vector<std::string> errors;
    s.ReadParticles(Csv("Label,Template\nSakura,Particles/Sakura\nSnow,\nSakura,Particles/B\n",
                        "sheets/Particle.csv"),
                    errors);
    ASSERT_NE(s.Particle("Sakura"), nullptr);
    EXPECT_EQ(s.Particle("Sakura")->templatePath, "Particles/Sakura");
    EXPECT_EQ(s.Particle("Snow"), nullptr);

    // The error list is reused, so these messages are appended after the two from the particle
    // sheet. Each missing column gets its own message, and no row of the sheet is read.
    s.ReadCharacters(Csv("Label,FileName\nAkari,a.png\n", "sheets/Character.csv"), errors);
    EXPECT_FALSE(s.HasCharacter("Akari"));
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "sheets/Particle.csv:3: Template is empty",
                  "sheets/Particle.csv:4: particle 'Sakura' is defined twice (first on line 2)",
                  "sheets/Character.csv:1: the header has no column 'Pattern'; the sheet is "
                  "skipped",
                  "sheets/Character.csv:1: the header has no column 'DisplayName'; the sheet is "
                  "skipped"}));
}

TEST(SettingSheets, AMisspelledHeaderCellIsNamedOnceWithTheColumnMeant) {
    SettingSheets s;
    std::vector<std::string> errors;
    // Width is optional, so its misspelling costs only that column. FilName below stands where a
    // required column should be, so the whole sheet is skipped, with one message and not a second
    // one about the missing FileName.
    s.ReadLayers(Csv("Name,Type,Order,Widht\nBg,Bg,0,100\n", "sheets/Layer.csv"), errors);
    s.ReadCharacters(
        Csv("Label,Pattern,FilName,DisplayName\nAkari,,a.png,あかり\n", "sheets/Character.csv"),
        errors);
    EXPECT_TRUE(s.HasLayer("Bg"));  // an optional column: the sheet is read without it
    EXPECT_FALSE(s.HasCharacter("Akari"));
    // The label of a skipped sheet is still remembered, which tells a character lost with its
    // sheet from one that was never authored.
    EXPECT_TRUE(s.CharacterWasRefused("Akari"));
    EXPECT_FALSE(s.CharacterWasRefused("Hana"));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "sheets/Layer.csv:1: header cell 4 'Widht' is not a column name (did "
                          "you mean 'Width'?); the column is not read",
                          "sheets/Character.csv:1: header cell 3 'FilName' is not a column name "
                          "(did you mean 'FileName'?); the sheet is skipped"}));
}

}  // namespace
