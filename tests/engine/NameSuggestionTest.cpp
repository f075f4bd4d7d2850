#include "platform/engine/NameSuggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::NameSuggestion;

namespace {

TEST(NameSuggestion, FindsTheClosestNameWithinALimitThatGrowsWithLength) {
    const std::vector<std::string> commands = {
        "Jump", "Param",   "If", "EndIf",     "Else",   "Selection",   "Wait",        "Bg",
        "Bgm",  "BgmStop", "Se", "Character", "ElseIf", "EndScenario", "CheckStamina"};
    struct Case {
        const char* name;
        const char* expected;  // null: no suggestion
    };
    const Case cases[] = {
        {"Jmup", "Jump"},     // two neighbours swapped: one step
        {"jump", "Jump"},     // letter case costs nothing
        {"Paramm", "Param"},  // one extra letter
        {"Selectoin", "Selection"},
        {"Charactr", "Character"},
        {"EndScenaro", "EndScenario"},
        {"CheckStamna", "CheckStamina"},
        {"Endif", "EndIf"},
        {"BgmStp", "BgmStop"},
        {"Dance", nullptr},                   // nothing near
        {"Ba", "Bg"},                         // two letters: one step allowed
        {"X", nullptr},                       // one letter matches by case only
        {"CheckStaminaNow", "CheckStamina"},  // three steps for a long name
        {"CheckStaminaToday", nullptr},       // five are too many
        {"Wiat", "Wait"},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> closest = NameSuggestion::Closest(c.name, commands);
        if (c.expected)
            EXPECT_EQ(closest.value_or("(none)"), c.expected) << c.name;
        else
            EXPECT_FALSE(closest) << c.name << " -> " << *closest;
    }
}

TEST(NameSuggestion, CountsJapaneseNamesInCharacters) {
    // Each kana is three bytes: a byte count would put these three steps apart.
    EXPECT_EQ(NameSuggestion::Distance("べるな", "べるの"), 1u);
    EXPECT_EQ(NameSuggestion::Distance("あかり", "かあり"), 1u);  // swapped neighbours
    EXPECT_EQ(NameSuggestion::Closest("べるの", std::vector<std::string>{"あかり", "べるな"}),
              "べるな");
    EXPECT_FALSE(NameSuggestion::Closest("はな", std::vector<std::string>{"べるな"}));
}

TEST(NameSuggestion, HintNamesTheSuggestionAndNeverTheNameItself) {
    EXPECT_EQ(NameSuggestion::Hint("Moeny", std::vector<std::string>{"Money", "Stamina"}),
              "; did you mean 'Money'?");
    EXPECT_EQ(NameSuggestion::Hint("Money", std::vector<std::string>{"Money"}), "");
    EXPECT_EQ(NameSuggestion::Hint("Money", std::vector<std::string>{}), "");
    // The first of equally close names is taken.
    EXPECT_EQ(NameSuggestion::Hint("Sa", std::vector<std::string_view>{"Se", "So"}),
              "; did you mean 'Se'?");
}

}  // namespace
