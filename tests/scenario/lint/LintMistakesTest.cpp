// The mistakes an author makes, each in a copy of one small data folder
// (tests/scenario/LintData/mistakes) with its own story sheet, and the lines `novel lint`
// must give for them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/TempFolder.h"
#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/scenario/lint/Lint.h"

using namespace scenario;

namespace {

namespace fs = std::filesystem;

// Starts from the source folder the build passes in, not from the working directory. The tests
// only read this folder; Check writes to a copy.
const fs::path kFixture = fs::path(NOVEL_SOURCE_DIR) / "tests/scenario/LintData/mistakes";
constexpr const char* kHeader = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n";

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content of the file. The temporary stream closes at the end of the statement,
// so the next reader sees the full text.
void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Changes the text in place and leaves it alone when `from` does not occur. `from` must not be
// empty, since an empty pattern matches at every position.
void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
    // again: with "a" to "aa", "bab" becomes "baab" and the search resumes at index 3.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The anonymous namespaces keep this type apart from the Mistake of LintErrorPlacesTest.cpp, which
// has other fields. The optional fields come last with null defaults, so most entries can leave
// them out.
struct Mistake {
    // Shown through SCOPED_TRACE when the case fails.
    const char* what;
    std::string rows;  // the story sheet below its header: line 2 on
    // The complete expected output in order, with {root} and {sounds} standing for the folder's
    // own paths; empty when the lint must find nothing.
    std::vector<std::string> lines;
    // The gallery's stills in the start scene, when the case changes them.
    const char* eventPictures = nullptr;
    // The manifest's asset host, when the case changes it.
    const char* assetHost = nullptr;
};

// Holds what the folder cases share: one registration for the suite and Check, which gives each
// case its own copy of the data.
class LintMistakes : public ::testing::Test {
protected:
    // Runs once, before the first test of this suite, so the components are known by the time a
    // scene is linted.
    static void SetUpTestSuite() {
        // The fixture's scene places the game's command manager (CheckStamina).
        Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
    }

    // The problems of the fixture with `mistake` written in, with the folder's own paths
    // written back as {root} (the asset root) and {sounds}.
    static std::vector<std::string> Check(const Mistake& mistake,
                                          std::vector<std::string>* notes = nullptr) {
        // Has to outlive the CheckFolder call below, which reads the copy under it.
        test::TempFolder temp;
        const fs::path data = temp / "data";
        // The recursive option brings the subfolders along; without it only the files at the top
        // would be copied.
        fs::copy(kFixture, data, fs::copy_options::recursive);
        // Empty rows keep the fixture's own story, which the clean case and the gallery case rely
        // on.
        if (!mistake.rows.empty()) WriteAll(data / "sheets/story.csv", kHeader + mistake.rows);
        if (mistake.eventPictures) {
            std::string scene = ReadAll(data / "scenes/Main.json");
            // Matches the exact spelling in the scene file. If the fixture's list of stills is
            // written differently, nothing is replaced and the case lints the unchanged scene.
            ReplaceAll(scene, R"(["EvBeach"])", mistake.eventPictures);
            WriteAll(data / "scenes/Main.json", scene);
        }
        if (mistake.assetHost) {
            std::string manifest = ReadAll(data / "manifest.json");
            // Swaps the host in the manifest's text, so the fixture has to keep "file:assets"
            // spelled this way.
            ReplaceAll(manifest, "file:assets", mistake.assetHost);
            WriteAll(data / "manifest.json", manifest);
        }
        // Notes are gathered apart from the problems, and a null pointer means the caller does not
        // ask for them.
        std::vector<std::string> problems = Lint::CheckFolder(data, {.notes = notes});
        for (std::string& problem : problems) {
            // The temporary path cannot be written into an expected line, so it is turned into a
            // fixed mark. The match is textual, so the path is normalized to the spelling the
            // messages use.
            ReplaceAll(problem, (data / "assets/Android").lexically_normal().string(), "{root}");
            ReplaceAll(problem, (data / "sounds").string(), "{sounds}");
        }
        return problems;
    }
};

// Each case replaces the story sheet or one setting of the fixture. Rows that are right stand
// among the wrong ones, so a check that reports too much fails as well.
TEST_F(LintMistakes, EachGivesItsLineAtItsRowAndColumn) {
    // Long enough to wrap inside a choice button. It is a std::string so that the literals around
    // it can be joined with +.
    const std::string wrapped =
        "これはとても長い選択肢のテキストで、ボタンの中で三行に折り返されるほど長いのです";
    const Mistake mistakes[] = {
        {"the fixture's own story, which uses every check's subject rightly", "", {}},
        {"pictures that are not under the asset root",
         "Bg,BgGone,,,,,,,,\n"
         "Character,Akari,Smile,,,,,,,\n"
         "Sprite,Sign,BgGone,,,,,,,\n"
         "Sprite,BgGone,,,,,,,,\n"
         "Bg,BgRoad,,,,,,,,\n",
         {"sheets/story.csv:2: Arg1: the picture file 'Texture/Bg/Gone.png' is not under the "
          "asset root {root}",
          "sheets/story.csv:3: Arg2: the picture file 'Texture/Chara/AkariSmile.png' is not "
          "under the asset root {root}",
          "sheets/story.csv:4: Arg2: the picture file 'Texture/Bg/Gone.png' is not under the "
          "asset root {root}",
          "sheets/story.csv:5: Arg1: the picture file 'Texture/Bg/Gone.png' is not under the "
          "asset root {root}"}},
        {"sounds and voices that are not in the sound folder",
         "Se,bell,,,,,,,,\n"
         "Bgm,theme,,,,,,,,\n"
         "Voice,Voice/akari404,Akari,,,,,,,\n"
         ",Akari,Normal,,,,,おはよう！,Voice/akari999,\n"
         "Se,chime.wav,,,,,,,,\n"
         ",,,,,,,ね。,Voice/akari001,\n",
         {"sheets/story.csv:2: Arg1: no sound 'bell' ({sounds}/bell.ogg or .wav)",
          "sheets/story.csv:3: Arg1: no sound 'theme' ({sounds}/theme.ogg or .wav)",
          "sheets/story.csv:4: Arg1: no sound 'Voice/akari404' ({sounds}/Voice/akari404.ogg or "
          ".wav)",
          "sheets/story.csv:5: Voice: no sound 'Voice/akari999' ({sounds}/Voice/akari999.ogg or "
          ".wav)"}},
        {"gallery stills without a picture",
         "",
         {"scenes/Main.json: GalleryScreen 'Ui/GalleryScreen': _eventPictures: the still "
          "'EvLost' is the picture file 'Texture/Event/Lost.png', which is not under the asset "
          "root {root}",
          "scenes/Main.json: GalleryScreen 'Ui/GalleryScreen': _eventPictures: the still "
          "'EvNone' is not contained in file setting"},
         R"(["EvBeach", "EvLost", "EvNone"])"},
        {"values of another type than the parameter's",
         "Param,Courage=true,,,,,,,,\n"
         "Param,Rate=1; Nickname=\"あ\" + \"い\",,,,,,,,\n"
         "Param,Money+=1.5,,,,,,,,\n"
         "Param,Nickname=\"a\"+1,,,,,,,,\n"
         "Param,Courage=Money*2; flag1=Money>Courage,,,,,,,,\n",
         {"sheets/story.csv:2: Arg1: 'Courage' is integer, the value is boolean",
          "sheets/story.csv:4: Arg1: 'Money' is integer, the value is float",
          "sheets/story.csv:5: Arg1: '+' cannot take string and integer"}},
        {"conditions over values of other types",
         "If,flag1 > 3,,,,,,,,\n"
         "ElseIf,Money,,,,,,,,\n"
         "ElseIf,!Money || Nickname == 1,,,,,,,,\n"
         "ElseIf,flag1 == true && Money >= 1.5 && Nickname < \"b\",,,,,,,,\n"
         "EndIf,,,,,,,,,\n"
         "SetParamTblCount,flag1,TipsTbl,,,,,,,\n",
         {"sheets/story.csv:2: Arg1: '>' cannot compare boolean and integer",
          "sheets/story.csv:3: Arg1: the condition gives integer, not boolean",
          "sheets/story.csv:4: Arg1: '!' needs a boolean, not integer",
          "sheets/story.csv:4: Arg1: '==' cannot compare string and integer",
          "sheets/story.csv:7: parameter 'flag1' is not an integer"}},
        {"game commands' label cells that are no label",
         "*Start,,,,,,,,,\n"
         "CheckStamina,1,,*give up,,,,,,\n"
         ",,,,,,,つかれた。,,\n"
         "ShowRewardVideo,Gacha,*good end,*Start,,,,,,\n",
         {"sheets/story.csv:3: Arg3: '*give up' is not a label",
          "sheets/story.csv:5: Arg2: '*good end' is not a label"}},
        {"a speaker's name wider than the name box",
         ",Principal,,,,,,ようこそ。,,\n"
         ",Akari,Normal,,,,,うん。,,\n",
         {"sheets/story.csv:2: Arg1: the name '私立桜ヶ丘学園高等学校第三十二代目校長先生' does "
          "not "
          "fit the name box 'Ui/MainGameScreen/Window/NameBox/Name' (240 px wide at font size "
          "28): it is cut when drawn"}},
        {"choices that wrap past their area",
         "*Start,,,,,,,,,\n"
         "Selection,*Start,,,,,," +
             wrapped + ",,\n" + "Selection,*Start,,,,,," + wrapped + ",,\n" +
             "Selection,*End,,,,,," + wrapped + ",,\n" +
             "*End,,,,,,,,,\n"
             "Selection,*Start,,,,,,もう一度,,\n"
             "Selection,*End,,,,,," +
             wrapped + ",,\n",
         {"sheets/story.csv:5: Text: the choice does not fit: with it the set's buttons (3, "
          "their texts wrapped at 560 px) stand 576 px high, more than the 400 px of the choice "
          "area 'Ui/MainGameScreen/Choices'"}},
        {"a page longer than its window, which goes on in parts",
         ",,,,,,," + wrapped + wrapped + wrapped + wrapped + ",,\n",
         {}},
        {"what lint caught before",
         "*Start,,,,,,,,,\n"
         ",Hana,,,,,,誰？,,\n"
         "Param,Money=Money+Bonus,,,,,,,,\n"
         "Dance,,,,,,,,,\n"
         "Jump,*Nowhere,,,,,,,,\n"
         "Wait,soon,,,,,,,,\n"
         "EndIf,,,,,,,,,\n",
         {"sheets/story.csv:3: character 'Hana' is not in the character setting",
          "sheets/story.csv:4: parameter 'Bonus' is not declared",
          "sheets/story.csv:5: unknown command 'Dance'",
          "sheets/story.csv:6: unknown label 'Nowhere'",
          "sheets/story.csv:7: Arg1: 'soon' is not a number",
          "sheets/story.csv:8: EndIf without If"}},
    };
    for (const Mistake& mistake : mistakes) {
        SCOPED_TRACE(mistake.what);
        // Leaves out the notes; only the problems are compared.
        EXPECT_EQ(Check(mistake), mistake.lines);
    }
}

TEST_F(LintMistakes, PicturesOnARemoteHostAreLeftUncheckedWithOneNote) {
    // Two rows name the same picture, so a note given once per row would show up as two. The name
    // is empty because no loop traces this case.
    Mistake remote{"", "Bg,BgGone,,,,,,,,\nBg,BgGone,,,,,,,,\n", {}};
    remote.assetHost = "https://assets.example.jp/novel";
    std::vector<std::string> notes;
    // This call also fills `notes`, so it has to come before the comparison below.
    EXPECT_EQ(Check(remote, &notes), std::vector<std::string>{});
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "the asset host https://assets.example.jp/novel has no listing of its "
                         "files: the pictures the rows name were not checked"}));
}

// Works on plain strings, with no data folder, so it does not need the LintMistakes fixture.
TEST(LintSummary, CountsProblemsAndTheFilesTheyName) {
    EXPECT_EQ(Lint::Summary({}), "no problems");
    // One of each takes the singular for both words.
    EXPECT_EQ(Lint::Summary({"sheets/a.csv:3: x"}), "1 problem in 1 sheet");
    // Two lines name a.csv, which counts once; with b.csv and the manifest that makes three files
    // for four problems. The manifest's line has no line number and still counts as a sheet.
    EXPECT_EQ(Lint::Summary({"sheets/a.csv:3: x", "sheets/a.csv:9: y", "sheets/b.csv:1: z",
                             "manifest.json: startLabel: unknown label 'Opening'"}),
              "4 problems in 3 sheets");
}

}  // namespace
