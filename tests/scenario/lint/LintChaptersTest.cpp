// The mistakes an author makes in a downloadable chapter, each in a small data folder whose
// title lists one chapter, with the lines `novel lint` must give for them: the chapter's
// rows are checked like the base sheets' and named by their file in the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/scenario/lint/Lint.h"

using namespace scenario;

namespace {

namespace fs = std::filesystem;

// Ten columns, so a full row in the sheets below has nine commas; the Text cell comes after the
// seventh.
const std::string kHeader = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n";
const std::string kDay2 = "assets/Android/Chapters/Day2/";

// The keys are paths inside the data folder. In the chapter's manifest the sheets are given
// relative to the chapter's own folder, while its assets, like the FileName cells, are relative to
// the asset root assets/Android. By itself the sample must lint without a problem, since the tests
// below expect exactly the problems their changes cause.
const std::map<std::string, std::string> kSample = {
    {"manifest.json", R"({
  "title": "chapters",
  "assetHost": "file:assets",
  "platform": "Android",
  "parameterSheet": "sheets/Param.csv",
  "scenarioSheets": ["sheets/story.csv"],
  "settings": { "files": "sheets/Texture.csv" },
  "startScene": "Main",
  "startLabel": "Start"
}
)"},
    {"scenes/Main.json",
     R"({"name": "Main", "objects": [{"name": "Title", "children": [{"template": "Title/Chapters"}]}]})"},
    {"templates/Title/Chapters.json", R"({"name": "Chapters", "components": [
  {"type": "SampleChapterTitle", "fields": {
    "chapterUrlList": ["Chapters/Day2/chapter.json"], "startLabel": ["Day2Start"]}}]})"},
    {"sheets/Param.csv", "Label,Type,Value,FileType\nMoney,Int,0,Default\n"},
    {"sheets/Texture.csv", "Label,Pattern,FileName\nBgRoad,,Texture/Bg/Road.png\n"},
    {"sheets/story.csv", kHeader + "*Start,,,,,,,,,\n"
                                   "Bg,BgRoad,,,,,,,,\n"
                                   ",,,,,,,春の朝。,,\n"
                                   "*Home,,,,,,,,,\n"
                                   ",,,,,,,また明日。,,\n"
                                   "EndScenario,,,,,,,,,\n"},
    {"assets/Android/Texture/Bg/Road.png", "picture"},
    {kDay2 + "chapter.json", R"({
  "scenarioSheets": ["sheets/Day2.csv"],
  "parameterSheet": "sheets/Param.csv",
  "filesSheet": "sheets/Texture.csv",
  "assets": ["Chapters/Day2/Texture/Park.png"]
})"},
    {kDay2 + "sheets/Param.csv", "Label,Type,Value,FileType\nDay2Seen,Bool,false,Default\n"},
    {kDay2 + "sheets/Texture.csv",
     "Label,Pattern,FileName\nBgPark,,Chapters/Day2/Texture/Park.png\n"},
    {kDay2 + "Texture/Park.png", "picture"},
    // Its own picture and parameter, the base's parameter and a jump to the base's label.
    {kDay2 + "sheets/Day2.csv", kHeader + "*Day2Start,,,,,,,,,\n"                    // 2
                                          "Bg,BgPark,,,,,,,,\n"                      // 3
                                          ",,,,,,,公園。,,\n"                        // 4
                                          "Param,Day2Seen=true; Money+=1,,,,,,,,\n"  // 5
                                          "Jump,*Home,,,,,,,,\n"},                   // 6
};

class LintChapterMistakes : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Without it the SampleChapterTitle component
    // in the title template would be an unknown type.
    static void SetUpTestSuite() {
        // The title's chapter loader is the game's.
        Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
    }

    // The problems of the sample with `changed` written over it (an empty text removes the
    // file), with the asset root written back as {root}.
    static std::vector<std::string> LintOf(const std::map<std::string, std::string>& changed,
                                           std::vector<std::string>* notes = nullptr) {
        // Each call writes into a new folder, so files from an earlier case cannot hide or cause a
        // problem.
        test::TempFolder folder;
        std::map<std::string, std::string> files = kSample;
        // Replaces a sample file or adds a new one, depending on whether the name is in the
        // sample.
        for (const auto& [name, text] : changed) files[name] = text;
        for (const auto& [name, text] : files) {
            if (text.empty()) continue;
            fs::path path = folder.Path() / name;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        }
        std::vector<std::string> problems = Lint::CheckFolder(folder.Path(), {.notes = notes});
        // The temporary path is different on each run, so it has to be taken out before messages
        // can be compared with fixed text.
        const std::string root = (folder.Path() / "assets/Android").lexically_normal().string();
        // The search starts over after each replacement and ends because {root} does not contain
        // the path being searched for.
        for (std::string& text : problems)
            for (size_t at = text.find(root); at != std::string::npos; at = text.find(root))
                text.replace(at, root.size(), "{root}");
        return problems;
    }
};

// The problems are the complete expected list in order; an empty list means that lint must have
// nothing to say.
struct ChapterMistake {
    const char* what;
    std::map<std::string, std::string> files;  // replacing the sample's
    std::vector<std::string> problems;
};

TEST_F(LintChapterMistakes, EachMistakeInAChapterIsReportedAtItsFileAndLine) {
    const std::string day2 = kSample.at(kDay2 + "sheets/Day2.csv");
    const ChapterMistake mistakes[] = {
        {"none: the chapter's jump, picture and parameters resolve", {}, {}},
        {"an unknown command",
         {{kDay2 + "sheets/Day2.csv", day2 + "Dance,,,,,,,,,\n"}},
         {kDay2 + "sheets/Day2.csv:7: unknown command 'Dance'"}},
        {"a jump to a label neither the chapter nor the base has",
         {{kDay2 + "sheets/Day2.csv", day2 + "Jump,*Nowhere,,,,,,,,\n"}},
         {kDay2 + "sheets/Day2.csv:7: unknown label 'Nowhere'"}},
        {"a picture that is not under the asset root",
         {{kDay2 + "sheets/Texture.csv",
           "Label,Pattern,FileName\nBgPark,,Chapters/Day2/Texture/Gone.png\n"}},
         {kDay2 + "sheets/Day2.csv:3: Arg1: the picture file 'Chapters/Day2/Texture/Gone.png' "
                  "is not under the asset root {root}"}},
        {"a file of the manifest's assets that is not there",
         {{kDay2 + "Texture/Park.png", ""}},
         {kDay2 + "chapter.json: assets[0]: the file 'Chapters/Day2/Texture/Park.png' is not "
                  "under the asset root {root}",
          kDay2 + "sheets/Day2.csv:3: Arg1: the picture file 'Chapters/Day2/Texture/Park.png' "
                  "is not under the asset root {root}"}},
        {"a value of another type than the chapter's parameter",
         {{kDay2 + "sheets/Day2.csv", day2 + "Param,Day2Seen=3,,,,,,,,\n"}},
         {kDay2 + "sheets/Day2.csv:7: Arg1: 'Day2Seen' is boolean, the value is integer"}},
        {"a sheet whose name the base has taken",
         {{kDay2 + "chapter.json", R"({"scenarioSheets": ["sheets/story.csv"]})"},
          {kDay2 + "sheets/story.csv", kHeader + ",,,,,,,別の話。,,\n"}},
         {kDay2 + "chapter.json: a sheet named \"story\" is loaded already; the chapter's copy "
                  "is left out"}},
        // What refuses the chapter whole in play refuses it here, with the same lines.
        {"a manifest entry outside the chapter's folder",
         {{kDay2 + "chapter.json",
           R"({"scenarioSheets": ["sheets/Day2.csv"], "filesSheet": "../Day3/Texture.csv"})"}},
         {kDay2 + "chapter.json: filesSheet: '../Day3/Texture.csv' must be a relative path ('/' "
                  "between folders, no '..')"}},
        {"a web page in place of a sheet",
         {{kDay2 + "sheets/Param.csv", "<!DOCTYPE html><html>captive portal</html>\n"}},
         {kDay2 + "sheets/Param.csv: answered a web page (HTML), not a sheet"}},
        {"a quote left open",
         {{kDay2 + "sheets/Day2.csv", day2 + ",,,,,,,\"さようなら,,\n"}},
         {kDay2 + "sheets/Day2.csv:7: quoted field opened at column 8 is not closed before end "
                  "of file"}},
        {"a sheet the manifest names that is not there",
         {{kDay2 + "sheets/Param.csv", ""}},
         {kDay2 + "chapter.json: " + kDay2 + "sheets/Param.csv: No such file or directory"}},
        {"a listed chapter that is not on the host",
         {{kDay2 + "chapter.json", ""}},
         {"templates/Title/Chapters.json: chapterUrlList[0]: the chapter "
          "'Chapters/Day2/chapter.json' is not under the asset root {root}"}},
    };
    for (const ChapterMistake& mistake : mistakes) {
        SCOPED_TRACE(mistake.what);
        // Whole lists are compared, so a problem too many fails the case just like one that is
        // missing.
        EXPECT_EQ(LintOf(mistake.files), mistake.problems);
    }
}

TEST_F(LintChapterMistakes, ProblemsOfBaseAndChapterSheetsAreCountedTogether) {
    // One mistake goes into a base sheet and one into a chapter sheet, so the summary has to count
    // both the problems and the sheets across the two sources.
    const std::vector<std::string> problems =
        LintOf({{"sheets/story.csv", kSample.at("sheets/story.csv") + "Dance,,,,,,,,,\n"},
                {kDay2 + "sheets/Day2.csv",
                 kSample.at(kDay2 + "sheets/Day2.csv") + "Jump,*Nowhere,,,,,,,,\n"}});
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(Lint::Summary(problems), "2 problems in 2 sheets");
}

TEST_F(LintChapterMistakes, AChapterListedByNoLoaderIsCheckedWithANote) {
    const std::string day3 = "assets/Android/Chapters/Day3/";
    std::vector<std::string> notes;
    EXPECT_EQ(
        LintOf({{day3 + "chapter.json", R"({"scenarioSheets": ["sheets/Day3.csv"]})"},
                {day3 + "sheets/Day3.csv", kHeader + "Jump,*Day2Start,,,,,,,,\nDance,,,,,,,,,\n"}},
               &notes),
        std::vector<std::string>{day3 + "sheets/Day3.csv:3: unknown command 'Dance'"});
    EXPECT_EQ(notes, std::vector<std::string>{
                         day3 + "chapter.json is listed by no chapter loader (chapterUrlList in "
                                "the scenes and templates): checked after those listed"});
}

TEST_F(LintChapterMistakes, ARemoteHostsChaptersAreLeftUncheckedWithOneNote) {
    std::string manifest = kSample.at("manifest.json");
    // 11 is the length of "file:assets". If the sample's manifest stopped containing that text,
    // find would give npos and replace would throw.
    manifest.replace(manifest.find("file:assets"), 11, "https://assets.example.jp/novel");
    std::vector<std::string> notes;
    // The chapter sheet holds an unknown command on purpose: an empty problem list shows that the
    // chapter was not read, even though its files lie in the folder. The notes then have to say
    // what was passed over, once for chapters and once for pictures.
    EXPECT_EQ(LintOf({{"manifest.json", manifest},
                      {kDay2 + "sheets/Day2.csv", kHeader + "Dance,,,,,,,,,\n"}},
                     &notes),
              std::vector<std::string>{});
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "the asset host https://assets.example.jp/novel has no listing of its "
                         "files: the chapters the loaders list were not checked",
                         "the asset host https://assets.example.jp/novel has no listing of its "
                         "files: the pictures the rows name were not checked"}));
}

// Binary mode keeps line endings as they are, so the text can be written back unchanged. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(LintChapterMistakes, TheBundledChaptersAreReadCleanAndTheirMistakesFound) {
    // NOVEL_SOURCE_DIR has to be defined by the build. The real data must give no problems and no
    // notes, so an author's mistake in it fails this test too.
    const fs::path source = fs::path(NOVEL_SOURCE_DIR) / "data";
    std::vector<std::string> notes;
    EXPECT_EQ(Lint::CheckFolder(source, {.notes = &notes}), std::vector<std::string>{});
    EXPECT_EQ(notes, std::vector<std::string>{});

    // The mistake is planted in a copy, so that the data in the source tree is never changed.
    test::TempFolder temp;
    const fs::path copy = temp / "data";
    fs::copy(source, copy, fs::copy_options::recursive);
    const fs::path sheet = copy / "assets/Android/Chapters/Day2/sheets/Day2.csv";
    std::string text = ReadAll(sheet);
    // Without a final line break the planted row would be joined to the last row of the sheet.
    if (!text.ends_with("\n")) text += "\n";
    // The text now ends with a line break, so the count of breaks plus one is the line of the
    // planted row: six lines give 7. Computing it keeps the test valid when the chapter grows.
    const size_t line = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    // Opening the file empties it, so its text has to be read beforehand. The command is
    // misspelled, which makes its argument meaningless: the unknown label after it must not be
    // reported as a second problem.
    std::ofstream(sheet, std::ios::binary) << text << "Jmpp,*Nowhere,,,,,,,,\n";
    EXPECT_EQ(Lint::CheckFolder(copy),
              std::vector<std::string>{"assets/Android/Chapters/Day2/sheets/Day2.csv:" +
                                       std::to_string(line) + ": unknown command 'Jmpp'"});
}

}  // namespace
