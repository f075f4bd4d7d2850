#pragma once
// Scenario sheets and parameter stores written inline for the parser and engine tests.
//
//   Sheet s = test::StorySheet({{"Jump", "*End"}, {"*End"}});   // rows from line 2
//   ScenarioParams p = test::Params({{"Money", 0}, {"flag1", false}});
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/sheets/Sheet.h"

namespace test {

// One row as Command, Arg1..Arg6, Text; missing trailing cells are empty.
using StoryRow = std::vector<std::string>;

// The Text column is the 8th; `text` rows give it directly.
inline StoryRow Line(std::string text) {
    return {"", "", "", "", "", "", "", std::move(text)};
}
inline StoryRow Says(std::string label, std::string text) {
    return {"", std::move(label), "", "", "", "", "", std::move(text)};
}

inline scenario::Sheet StorySheet(const std::vector<StoryRow>& rows, std::string name = "story") {
    std::vector<scenario::SheetRow> out;
    int line = 2;
    for (const StoryRow& r : rows) out.push_back(scenario::SheetRow{line++, r});
    return scenario::Sheet(
        name, "sheets/" + name + ".csv",
        {"Command", "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Text", "Voice", "PageCtrl"},
        std::move(out));
}

inline scenario::ScenarioParams Params(std::initializer_list<scenario::ParamDeclaration> decls) {
    scenario::ScenarioParams params;
    for (const auto& d : decls) {
        std::string error;
        EXPECT_TRUE(params.Declare(d, error)) << error;
    }
    return params;
}

}  // namespace test
