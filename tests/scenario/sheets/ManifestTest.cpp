/*
 * Checks what a manifest's JSON text turns into and the exact errors for its mistakes. Parse()
 * gives two results: an optional manifest, empty when the text cannot be used at all, and a list
 * of errors, which may be filled even when a manifest comes back. The tests therefore look at
 * both. Most errors name the key at fault, with its index when it sits in a list.
 */
#include "platform/scenario/sheets/Manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scenario;

namespace {

TEST(Manifest, ReadsEveryKeyWithDefaults) {
    std::vector<std::string> errors;
    auto m = Manifest::Parse(R"({
        "title": "桜色のプロローグ",
        "assetHost": "https://assets.example.com/novel",
        "parameterSheet": "sheets/Param.csv",
        "tableSheets": ["sheets/TipsTbl.csv", {"sheet": "sheets/CostumeTbl.csv", "file": "System"}],
        "scenarioSheets": ["sheets/Prologue.csv", "sheets/Day1.csv"],
        "settings": {"characters": "sheets/Character.csv", "layers": "sheets/Layer.csv"},
        "startScene": "Main",
        "startLabel": "*Start"
    })",
                             errors);
    // Stops the test when there is no manifest, as the lines below dereference it.
    ASSERT_TRUE(m) << testing::PrintToString(errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    EXPECT_EQ(m->title, "桜色のプロローグ");
    // The JSON names no platform, no files sheet and no templates folder, so these checks show the
    // defaults.
    EXPECT_EQ(m->platform, "Android");
    EXPECT_EQ(m->scenarioSheets,
              (std::vector<std::string>{"sheets/Prologue.csv", "sheets/Day1.csv"}));
    ASSERT_EQ(m->tableSheets.size(), 2u);
    // A table given as a bare string goes to the Default file; the object form can choose System.
    EXPECT_EQ(m->tableSheets[0].file, ParamFile::Default);
    EXPECT_EQ(m->tableSheets[1].sheet, "sheets/CostumeTbl.csv");
    EXPECT_EQ(m->tableSheets[1].file, ParamFile::System);
    EXPECT_EQ(m->charactersSheet, "sheets/Character.csv");
    EXPECT_EQ(m->filesSheet, "");
    EXPECT_EQ(m->templatesFolder, "templates");
    // The leading asterisk of "*Start" is dropped.
    EXPECT_EQ(m->startLabel, "Start");
}

TEST(Manifest, PathsLeavingTheDataFolderAreRefusedNamingTheKey) {
    struct Case {
        std::string json;
        std::string error;
    };
    // scenarioSheets is required, so the cases add it to keep the path their only mistake. The
    // second case goes without, because its bad path is in that very key.
    const std::string tail = R"("scenarioSheets": ["sheets/a.csv"])";
    // Each case breaks the rule in its own way: climbing out at the start, an absolute path, ".."
    // in the middle, a backslash, a drive letter, and ".." alone. In the raw string the doubled
    // backslash is JSON's escape for one; the expected error, an ordinary literal, also stands for
    // one.
    std::vector<Case> cases = {
        {R"({"parameterSheet": "../secret.csv", )" + tail + "}",
         "manifest.json: parameterSheet: '../secret.csv' must be a relative path inside the "
         "data folder ('/' between folders, no '..')"},
        {R"({"scenarioSheets": ["sheets/a.csv", "/etc/passwd"]})",
         "manifest.json: scenarioSheets[1]: '/etc/passwd' must be a relative path inside the "
         "data folder ('/' between folders, no '..')"},
        {R"({"tableSheets": [{"sheet": "sheets/../../x.csv"}], )" + tail + "}",
         "manifest.json: tableSheets[0].sheet: 'sheets/../../x.csv' must be a relative path "
         "inside the data folder ('/' between folders, no '..')"},
        {R"({"settings": {"layers": "sheets\\Layer.csv"}, )" + tail + "}",
         "manifest.json: settings.layers: 'sheets\\Layer.csv' must be a relative path inside "
         "the data folder ('/' between folders, no '..')"},
        {R"({"templates": "C:/templates", )" + tail + "}",
         "manifest.json: templates: 'C:/templates' must be a relative path inside the data "
         "folder ('/' between folders, no '..')"},
        {R"({"scenes": "..", )" + tail + "}",
         "manifest.json: scenes: '..' must be a relative path inside the data folder ('/' "
         "between folders, no '..')"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        auto m = Manifest::Parse(c.json, errors);
        EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.json;
        // The refused entry is left out; the rest still loads.
        if (m) {
            // These run for each case, whichever key it broke. No case gives a usable value for
            // these fields, so a refused path must leave the default in place.
            EXPECT_NE(m->parameterSheet, "../secret.csv");
            EXPECT_EQ(m->templatesFolder, "templates");
            EXPECT_EQ(m->scenesFolder, "scenes");
            EXPECT_EQ(m->layersSheet, "");
            EXPECT_TRUE(m->tableSheets.empty());
        }
    }
}

TEST(Manifest, OtherMistakesAreReported) {
    struct Case {
        std::string json;
        // False when nothing usable is left: the root is not an object, the syntax is broken, or
        // there are no scenario sheets. A mistake in an optional key, or a sheet listed twice, is
        // reported and the manifest still loads.
        bool loads;
        std::vector<std::string> errors;
    };
    std::vector<Case> cases = {
        {"[1, 2]", false, {"manifest.json: not a JSON object"}},
        {"{ broken",
         false,
         {"manifest.json:1:3: syntax error while parsing object key - invalid literal; last "
          "read: '{ b'; expected string literal"}},
        {"{}", false, {"manifest.json: scenarioSheets: missing"}},
        {R"({"scenarioSheets": []})",
         false,
         {"manifest.json: scenarioSheets: must be a list of at least one sheet"}},
        {R"({"scenarioSheet": ["a.csv"], "scenarioSheets": ["a.csv", "a.csv"]})",
         true,
         {"manifest.json: scenarioSheet: unknown key; did you mean 'scenarioSheets'?",
          "manifest.json: scenarioSheets[1]: 'a.csv' is listed twice"}},
        {R"({"scenarioSheets": ["a.csv"], "assetHost": "http://x", "title": 3})",
         true,
         {"manifest.json: title: must be a text",
          "manifest.json: assetHost: 'http://x' must start with https:// or file:"}},
        {R"({"scenarioSheets": ["a.csv"], "tableSheets": [{"sheet": "T.csv", "file": "Save"}]})",
         true,
         {"manifest.json: tableSheets[0].file: 'Save' must be Default or System"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        EXPECT_EQ(Manifest::Parse(c.json, errors).has_value(), c.loads) << c.json;
        // The order of the errors counts too, and it need not be the order in the text: the
        // title's error comes before assetHost's although the JSON has them the other way round.
        EXPECT_EQ(errors, c.errors) << c.json;
    }
}

}  // namespace
