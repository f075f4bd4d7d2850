// An author's mistakes, each in a small data folder, with every line the lint gives for it:
// the message at the place of the fault, and nothing that only follows from it.
#include "platform/scenario/lint/Lint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "game/GameComponents.h"
#include "platform/engine/ComponentRegistry.h"

using namespace scenario;

namespace {

// A clean two-sheet story: the start sheet jumps to the epilogue's label.
const std::map<std::string, std::string> kSample = {
    {"manifest.json", R"({
  "title": "mistakes",
  "parameterSheet": "sheets/Param.csv",
  "tableSheets": [{ "sheet": "sheets/TipsTbl.csv", "file": "System" }],
  "scenarioSheets": ["sheets/story.csv", "sheets/epilogue.csv"],
  "settings": { "characters": "sheets/Character.csv" },
  "startScene": "Main",
  "startLabel": "Start"
}
)"},
    {"scenes/Main.json", R"({"name": "Main", "objects": [{"name": "Canvas"}]})"},
    {"sheets/Param.csv",
     "Label,Type,Value,FileType\n"
     "Money,Int,0,Default\n"
     "Courage,Int,0,Default\n"
     "TipCount,Int,0,Default\n"},
    {"sheets/Character.csv",
     "Label,Pattern,FileName,DisplayName\n"
     "Akari,Normal,,あかり\n"
     "べるな,Normal,,べるな\n"},
    {"sheets/TipsTbl.csv", "Key,Text\nString,String\nTip01,ヒント\n"},
    {"sheets/story.csv",
     "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n"  // 1
     "*Start,,,,,,,,,\n"                                            // 2
     ",,,,,,,春の朝。,,\n"                                          // 3
     ",Akari,Normal,,,,,おはよう！,,\n"                             // 4
     "Param,Courage=Courage+1,,,,,,,,\n"                            // 5
     "If,Courage > 0 && Money >= 0,,,,,,,,\n"                       // 6
     ",,,,,,,勇気が出た。,,\n"                                      // 7
     "Else,,,,,,,,,\n"                                              // 8
     ",,,,,,,まだ怖い。,,\n"                                        // 9
     "EndIf,,,,,,,,,\n"                                             // 10
     "SetParamTblCount,TipCount,TipsTbl,,,,,,,\n"                   // 11
     "Jump,*Epilogue,,,,,,,,\n"},                                   // 12
    {"sheets/epilogue.csv",
     "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n"
     "*Epilogue,,,,,,,,,\n"
     ",べるな,,,,,,またね。,,\n"
     "EndScenario,,,,,,,,,\n"},
};

// The sample with a stage: every setting sheet, a sheet of rows that name their labels, the
// game's commands (their own label checks) and a gallery still.
const std::map<std::string, std::string> kStage = {
    {"manifest.json", R"({
  "title": "mistakes",
  "parameterSheet": "sheets/Param.csv",
  "tableSheets": [
    { "sheet": "sheets/TipsTbl.csv", "file": "System" },
    { "sheet": "sheets/DialogTbl.csv", "file": "System" }
  ],
  "scenarioSheets": ["sheets/story.csv", "sheets/epilogue.csv", "sheets/stage.csv"],
  "settings": {
    "files": "sheets/Texture.csv",
    "layers": "sheets/Layer.csv",
    "characters": "sheets/Character.csv",
    "particles": "sheets/Particle.csv"
  },
  "startScene": "Main",
  "startLabel": "Start"
}
)"},
    {"scenes/Main.json", R"({"name": "Main", "objects": [
  {"name": "Canvas"},
  {"name": "Commands", "components": [{"type": "CustomCommandManager"}]},
  {"name": "GalleryScreen", "active": false,
   "components": [{"type": "GalleryScreen", "fields": {"_eventPictures": ["EvSea"]}}]}
]})"},
    {"sheets/Texture.csv",
     "Label,Pattern,FileName\n"
     "BgRoom,,Texture/Bg/Room.png\n"
     "EvSea,,Texture/Event/Sea.png\n"
     "Star,,Texture/Sprite/Star.png\n"},
    {"sheets/Layer.csv", "Name,Type,Order\nBack,Bg,0\nPeople,Character,1\nFront,Sprite,2\n"},
    {"sheets/Character.csv",
     "Label,Pattern,FileName,DisplayName\n"
     "Akari,Normal,,あかり\n"
     "べるな,Normal,,べるな\n"
     "Mio,Normal,Texture/Chara/Mio.png,みお\n"},
    {"sheets/Particle.csv", "Label,Template\nSakura,Particles/Sakura\n"},
    {"sheets/DialogTbl.csv",
     "Key,Title,Message,OK,OK_Sub,NO,NO_Sub\n"
     "String,String,String,String,String,String,String\n"
     "RewardSelection,動画,動画を見ますか？,見る,,見ない,\n"},
    {"sheets/stage.csv",
     "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n"  // 1
     "*Stage,,,,,,,,,\n"                                            // 2
     "Bg,BgRoom,,Back,,,,,,\n"                                      // 3
     "BgEvent,EvSea,,,,,,,,\n"                                      // 4
     "Sprite,Star,,,,,,,,\n"                                        // 5
     "Particle,Sakura,,,,,,,,\n"                                    // 6
     "Character,Mio,Normal,,,,,,,\n"                                // 7
     "CheckStamina,1,,*Epilogue,,,,,,\n"                            // 8
     "ShowDialog,RewardSelection,*Epilogue,*Start,,,,,,\n"          // 9
     "EndScenario,,,,,,,,,\n"},                                     // 10
};

// The staged sample's files, with `changed` replacing some.
std::map<std::string, std::string> Staged(const std::map<std::string, std::string>& changed) {
    // Works on a copy, so kStage stays as written and a change made for one case cannot reach the
    // next.
    std::map<std::string, std::string> files = kStage;
    // Assignment through [] replaces a file the stage already has and adds one it lacks. Staged
    // with sheets/epilogue.csv takes the second way, as kStage has no such entry; that is why its
    // case reads the original from kSample, where at() finds it.
    for (const auto& [name, text] : changed) files[name] = text;
    // The result is not a whole data folder. It has no Param.csv, TipsTbl.csv, story.csv or
    // epilogue.csv, though the staged manifest names them; LintOf supplies them by laying this map
    // over kSample.
    return files;
}

// `original` with line `line` (1-based) replaced.
std::string WithLine(const std::string& original, int line, const std::string& text) {
    std::string out;
    int at = 1;
    size_t start = 0;
    // The loop stops once start reaches the end, so a closing newline gives no extra empty line.
    // An empty original comes back empty, and a line number past the last line changes nothing.
    while (start < original.size()) {
        // The text must end in a newline, as every sheet in kSample and kStage does, because the
        // next start is worked out from the newline found here. Keep that newline when adding a
        // sheet that a case will edit.
        size_t end = original.find('\n', start);
        // The newline itself is left out of the piece, so an empty line gives an empty string and
        // is still counted.
        std::string current = original.substr(start, end - start);
        out += (at == line ? text : current) + "\n";
        ++at;
        // Steps over the newline to the first character of the next line.
        start = end + 1;
    }
    return out;
}

// One case of the table: the files that differ from the clean sample and the complete output the
// lint must give for them.
struct Mistake {
    // Names the case in a failure message, through SCOPED_TRACE. Names that begin with "none"
    // belong to the clean samples.
    const char* what;
    // The keys are paths relative to the data folder and the values are whole file texts, not
    // patches. An empty map lints kSample as it stands.
    std::map<std::string, std::string> files;  // replacing the sample's
    // The expected lines in the order the lint gives them. An empty list is a demand too: the lint
    // must say nothing at all.
    std::vector<std::string> problems;
};

// Writes a complete data folder, made of kSample with `changed` laid over it, and returns what the
// lint says of it. Every call builds its own folder from the constant maps, so the cases do not
// depend on the order they run in.
std::vector<std::string> LintOf(const std::map<std::string, std::string>& changed) {
    // Must stay alive until CheckFolder has returned, because the files it reads lie under this
    // path. The problems are returned as strings of their own and do not need the folder.
    test::TempFolder folder;
    // kSample is the base for staged cases as well. They take their story, epilogue, parameter and
    // tips sheets from here, so an edit to one of those sheets in kSample also changes what the
    // staged cases lint.
    std::map<std::string, std::string> files = kSample;
    // The later map wins for a path both have: a staged case replaces the manifest, the scene and
    // Character.csv of the sample, and adds sheets such as stage.csv.
    for (const auto& [name, text] : changed) files[name] = text;
    for (const auto& [name, text] : files) {
        std::filesystem::path path = folder.Path() / name;
        // An output stream does not create missing folders, so sheets/ and scenes/ have to exist
        // before the file is opened. Making a folder that is already there is not an error, so
        // this can run for every file.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps each "\n" as one byte on every platform, so the lint reads exactly the
        // text in the map. The stream is a temporary that closes at the end of the statement, so
        // the content is on disk before the lint opens the file.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Neither map has an entry under templates, so the loop above does not make this folder; it is
    // created empty here.
    std::filesystem::create_directories(folder.Path() / "templates");
    // The problems are returned untouched. The expected lines name files relative to the data
    // folder, so no path of the temporary folder has to be cut out before they are compared.
    return Lint::CheckFolder(folder.Path());
}

// The end of the message for a misspelled header cell in a scenario sheet, appended straight after
// the suggestion, hence the leading semicolon. Setting and parameter sheets have other columns,
// and their messages end with "the sheet is skipped" alone, so those cases spell out the whole
// text.
const std::string kColumns =
    "; the columns are Command, Arg1 to Arg6, Text, Voice and PageCtrl; the sheet is skipped";

// Runs one table of cases through LintOf. The two clean cases, one for each sample, are the ground
// for the rest: they show that the base files give no line of their own, so whatever another case
// reports comes from its change.
TEST(LintErrorPlaces, EachMistakeIsReportedOnceAtItsPlace) {
    // The staged cases' scene places the game's command manager.
    Scripts::RegisterGameComponents(engine::ComponentRegistry::Global());
    const Mistake mistakes[] = {
        {"none: the sample is clean", {}, {}},
        // Cascades
        {"a header typo: one line, and no jump into the skipped sheet is reported",
         {{"sheets/epilogue.csv",
           WithLine(kSample.at("sheets/epilogue.csv"), 1,
                    "Comand,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl")}},
         {"sheets/epilogue.csv:1: header cell 1 'Comand' is not a column name (did you mean "
          "'Command'?)" +
          kColumns}},
        {"a misspelled Arg column",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 1,
                    "Command,Ag1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl")}},
         {"sheets/story.csv:1: header cell 2 'Ag1' is not a column name (did you mean 'Arg1'?)" +
          kColumns}},
        {"a parameter refused for its value is reported where it is declared only",
         {{"sheets/Param.csv",
           WithLine(kSample.at("sheets/Param.csv"), 3, "Courage,Int,many,Default")}},
         {"sheets/Param.csv:3: \"Courage\": \"many\" is not an integer; parameter skipped"}},
        {"a parameter sheet skipped for its header does not make every use undeclared",
         {{"sheets/Param.csv",
           WithLine(kSample.at("sheets/Param.csv"), 1, "Label,Tpye,Value,FileType")}},
         {"sheets/Param.csv:1: header cell 2 'Tpye' is not a column name (did you mean 'Type'?); "
          "the sheet is skipped"}},
        {"a character sheet skipped for its header does not make every line unknown",
         {{"sheets/Character.csv",
           WithLine(kSample.at("sheets/Character.csv"), 1, "Label,Pattern,FilName,DisplayName")}},
         {"sheets/Character.csv:1: header cell 3 'FilName' is not a column name (did you mean "
          "'FileName'?); the sheet is skipped"}},
        {"none: the staged sample is clean", Staged({}), {}},
        {"a files sheet skipped for its header: no row or still naming its labels is reported",
         Staged({{"sheets/Texture.csv",
                  WithLine(kStage.at("sheets/Texture.csv"), 1, "Label,Pattern,FilNmae")}}),
         {"sheets/Texture.csv:1: header cell 3 'FilNmae' is not a column name (did you mean "
          "'FileName'?); the sheet is skipped"}},
        {"a label the skipped files sheet does not hold is still unknown",
         Staged({{"sheets/Texture.csv",
                  WithLine(kStage.at("sheets/Texture.csv"), 1, "Label,Pattern,FilNmae")},
                 {"sheets/stage.csv",
                  WithLine(kStage.at("sheets/stage.csv"), 5, "Sprite,Moon,,,,,,,,")}}),
         {"sheets/Texture.csv:1: header cell 3 'FilNmae' is not a column name (did you mean "
          "'FileName'?); the sheet is skipped",
          "sheets/stage.csv:5: Moon is not contained in file setting"}},
        {"a files sheet without its label column: none of its kind is reported",
         Staged({{"sheets/Texture.csv",
                  "Pattern,FileName\n,Texture/Bg/Room.png\n,Texture/Event/Sea.png\n"}}),
         {"sheets/Texture.csv:1: the header has no column 'Label'; the sheet is skipped"}},
        {"a layers sheet skipped for its header: no named or default layer is reported",
         Staged(
             {{"sheets/Layer.csv", WithLine(kStage.at("sheets/Layer.csv"), 1, "Name,Tpye,Order")}}),
         {"sheets/Layer.csv:1: header cell 2 'Tpye' is not a column name (did you mean "
          "'Type'?); the sheet is skipped"}},
        {"a particles sheet skipped for its header",
         Staged({{"sheets/Particle.csv",
                  WithLine(kStage.at("sheets/Particle.csv"), 1, "Label,Templat")}}),
         {"sheets/Particle.csv:1: header cell 2 'Templat' is not a column name (did you mean "
          "'Template'?); the sheet is skipped"}},
        {"a character sheet skipped for its header: no Character row is reported",
         Staged({{"sheets/Character.csv", WithLine(kStage.at("sheets/Character.csv"), 1,
                                                   "Label,Pattern,FilName,DisplayName")}}),
         {"sheets/Character.csv:1: header cell 3 'FilName' is not a column name (did you mean "
          "'FileName'?); the sheet is skipped"}},
        {"the game's own label checks know the labels of a sheet skipped for its header",
         Staged({{"sheets/epilogue.csv",
                  WithLine(kSample.at("sheets/epilogue.csv"), 1,
                           "Comand,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl")}}),
         {"sheets/epilogue.csv:1: header cell 1 'Comand' is not a column name (did you mean "
          "'Command'?)" +
          kColumns}},
        {"the game's own label checks still report a label no sheet has",
         Staged({{"sheets/stage.csv",
                  WithLine(
                      WithLine(kStage.at("sheets/stage.csv"), 8, "CheckStamina,1,,*Nowhere,,,,,,"),
                      9, "ShowDialog,RewardSelection,*Nowhere,*Start,,,,,,")}}),
         {"sheets/stage.csv:8: CheckStamina: the label 'Nowhere' (Arg3, where the player gives "
          "up) does not exist",
          "sheets/stage.csv:9: ShowDialog: the label 'Nowhere' (Arg2, after the video) does not "
          "exist"}},
        {"a bad If condition: its Else and EndIf are no strays",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 6, "If,Courage >,,,,,,,,")}},
         {"sheets/story.csv:6: Arg1: column 10: expected a value, found the end"}},
        // Quotes
        {"a quote left open names its line; the rows after it still play",
         {{"sheets/story.csv",
           WithLine(WithLine(kSample.at("sheets/story.csv"), 4, ",Akari,Normal,,,,,\"おはよう！,,"),
                    7, ",,,,,,,\"勇気が出た。\",,")}},
         {"sheets/story.csv:4: quoted field opened at column 8 is not closed: lines 4-7 would "
          "read as one cell; the row is skipped"}},
        {"text written on a label row",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 2, "*Start,,,,,,,春が来た。,,")}},
         {"sheets/story.csv:2: a label row reads only its Command cell; Text '春が来た。' is not "
          "read"}},
        // JSON
        {"a trailing comma in the manifest",
         {{"manifest.json",
           "{\n  \"title\": \"mistakes\",\n  \"scenarioSheets\": [\"sheets/story.csv\"],\n}\n"}},
         {"manifest.json:4:1: syntax error while parsing object key - unexpected '}'; expected "
          "string literal (a comma after the last entry?)"}},
        // Did you mean
        {"a command typo",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 12, "Jmup,*Epilogue,,,,,,,,")}},
         {"sheets/story.csv:12: unknown command 'Jmup'; did you mean 'Jump'?"}},
        {"a label typo",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 12, "Jump,*Epilog,,,,,,,,")}},
         {"sheets/story.csv:12: unknown label 'Epilog'; did you mean 'Epilogue'?"}},
        {"a character typo",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 4, ",Akri,Normal,,,,,おはよう！,,")}},
         {"sheets/story.csv:4: character 'Akri' is not in the character setting; did you mean "
          "'Akari'?"}},
        {"a Japanese character name one kana off",
         {{"sheets/epilogue.csv",
           WithLine(kSample.at("sheets/epilogue.csv"), 3, ",べるの,,,,,,またね。,,")}},
         {"sheets/epilogue.csv:3: character 'べるの' is not in the character setting; did you "
          "mean 'べるな'?"}},
        {"a pattern typo",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 4, ",Akari,Normall,,,,,おはよう！,,")}},
         {"sheets/story.csv:4: character 'Akari' has no pattern 'Normall'; did you mean "
          "'Normal'?"}},
        {"a parameter typo",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 5, "Param,Courage=Corage+1,,,,,,,,")}},
         {"sheets/story.csv:5: parameter 'Corage' is not declared; did you mean 'Courage'?"}},
        {"a table typo",
         {{"sheets/story.csv", WithLine(kSample.at("sheets/story.csv"), 11,
                                        "SetParamTblCount,TipCount,TipTbl,,,,,,,")}},
         {"sheets/story.csv:11: table 'TipTbl{}' is not declared; did you mean 'TipsTbl{}'?"}},
        // What the checks found before, unchanged
        {"a name nothing is close to",
         {{"sheets/story.csv", WithLine(kSample.at("sheets/story.csv"), 12, "Dance,,,,,,,,,")}},
         {"sheets/story.csv:12: unknown command 'Dance'"}},
        {"text in a cell past the header",
         {{"sheets/story.csv",
           WithLine(kSample.at("sheets/story.csv"), 3, ",,,,,,,春の朝。,,,extra")}},
         {"sheets/story.csv:3: row has 11 cells but the header has 10"}},
        {"a label defined twice",
         {{"sheets/story.csv", WithLine(kSample.at("sheets/story.csv"), 3, "*Start,,,,,,,,,")}},
         {"sheets/story.csv:3: label 'Start' is defined twice (first at sheets/story.csv:2)"}},
    };
    // A new case needs only an entry in the table. Its place there does not matter, as each case
    // is linted in a folder of its own.
    for (const Mistake& mistake : mistakes) {
        // Without this a failure would show two lists and the line of the comparison below, which
        // is the same for all cases. The trace lasts for one turn of the loop.
        SCOPED_TRACE(mistake.what);
        // Compares the whole lists, so a missing line, a line that only follows from the mistake,
        // other wording or another order all fail. EXPECT lets the remaining cases run after a
        // failure.
        EXPECT_EQ(LintOf(mistake.files), mistake.problems);
    }
}

}  // namespace
