/*
 * Checks a menu item that picks a random row among those whose "Stamina" equals its own value and
 * shows the row's title and pay. The fixture tests declare a table in a booted world, build an
 * item by hand and read its two labels. The last test calls the draw directly on a table, with
 * seeded randomness, to check its spread and repeatability.
 */
#include "game/screens/ByteSelectionItem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/screens/ScreenWorld.h"
#include "platform/engine/Random.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/WorldContext.h"

namespace {

using scenario::ParamRow;
using scenario::ParamTable;
using scenario::ParamValue;
using Scripts::UI::ByteSelectionItem;

// Title and money are passed as ParamValue so that a test can store a value of the wrong kind,
// such as the number 7 as a title.
ParamTable Jobs(const std::vector<std::tuple<const char*, ParamValue, ParamValue, int>>& rows) {
    ParamTable table("JobTbl{}");
    for (const auto& [key, title, money, stamina] : rows)
        EXPECT_TRUE(table.AddRow(
            key, ParamRow{{"Title", title}, {"Money", money}, {"Stamina", ParamValue(stamina)}}));
    return table;
}

class ByteSelection : public test::ScreenWorld {
protected:
    // The table has to be declared before an item is made, since the item fills its labels from it
    // when it starts.
    void BootWith(ParamTable table) {
        Boot({});
        std::string error;
        ASSERT_TRUE(Params().DeclareTable(std::move(table), scenario::ParamFile::System, error))
            << error;
    }
    ByteSelectionItem& MakeItem(int stamina) {
        engine::SceneObject& object = ui->Owner().CreateChild("Job");
        // Kept inactive while the labels and the stamina are set, so that the component does not
        // start with unset fields. Activating it and stepping once lets it fill the labels.
        object.SetActive(false);
        auto& item = object.AddComponent<ByteSelectionItem>();
        item._textName = &object.CreateChild("Name").AddComponent<engine::TextLabel>();
        item._textMoney = &object.CreateChild("Money").AddComponent<engine::TextLabel>();
        item._useStamina = stamina;
        object.SetActive(true);
        host.Step();
        return item;
    }
};

TEST_F(ByteSelection, OneMatchingRowIsAlwaysThatRowWithItsPayFormatted) {
    struct Case {
        ParamValue money;
        const char* shown;
    };
    // Thousands are grouped with a comma, and a pay of zero leaves the bare plus sign with no
    // digit.
    const std::vector<Case> cases = {{ParamValue(500), "+500"},
                                     {ParamValue(12000), "+12,000"},
                                     {ParamValue(1500), "+1,500"},
                                     {ParamValue(0), "+"}};
    for (const Case& c : cases) {
        BootWith(Jobs({{"Other", ParamValue(std::string("チラシ配り")), ParamValue(900), 1},
                       {"Cafe", ParamValue(std::string("カフェ")), c.money, 2},
                       {"Far", ParamValue(std::string("引っ越し")), ParamValue(9000), 3}}));
        // The draw is random, so one correct result could be luck. Repeating it makes a pick from
        // the rows with stamina 1 or 3 likely to show up.
        for (int i = 0; i < 5; ++i) {
            ByteSelectionItem& item = MakeItem(2);
            EXPECT_EQ(item._textName->Text(), "カフェ");
            EXPECT_EQ(item._textMoney->Text(), c.shown);
            host.GetWorld().DestroyImmediate(item.Owner());
        }
    }
}

// A title of the wrong kind blanks only the title, and the pay still appears. When no row matches,
// both labels stay empty. The two items together log a single error.
TEST_F(ByteSelection, ATitleThatIsNotTextShowsEmptyAndNoMatchShowsNothing) {
    BootWith(Jobs({{"Odd", ParamValue(7), ParamValue(100), 1}}));
    ByteSelectionItem& odd = MakeItem(1);
    EXPECT_EQ(odd._textName->Text(), "");
    EXPECT_EQ(odd._textMoney->Text(), "+100");
    ByteSelectionItem& none = MakeItem(4);
    EXPECT_EQ(none._textName->Text(), "");
    EXPECT_EQ(none._textMoney->Text(), "");
    EXPECT_EQ(log.ErrorCount(), 1u);
}

TEST(ByteSelectionDraw, DrawsOnlyMatchingRowsEachLikelyAndRepeatsWithTheSeed) {
    const ParamTable table = Jobs({{"A", ParamValue(std::string("a")), ParamValue(1), 2},
                                   {"B", ParamValue(std::string("b")), ParamValue(1), 1},
                                   {"C", ParamValue(std::string("c")), ParamValue(1), 2},
                                   {"D", ParamValue(std::string("d")), ParamValue(1), 2}});
    // Each call gets its own host and a new generator, so a sequence depends on the seed alone and
    // not on earlier draws.
    auto draws = [&](uint64_t seed) {
        engine::VirtualHost host;
        engine::Installed<engine::Random> seeded(host.GetWorld(),
                                                 std::make_unique<engine::Random>(seed));
        std::vector<std::string> keys;
        // The result is dereferenced unchecked, which holds because three rows of this table have
        // stamina 2.
        for (int i = 0; i < 600; ++i) keys.push_back(ByteSelectionItem::Draw(table, 2)->first);
        return keys;
    };
    const std::vector<std::string> first = draws(7);
    std::map<std::string, int> counts;
    for (const std::string& key : first) ++counts[key];
    EXPECT_EQ(counts.count("B"), 0u);
    // Three rows share 600 draws, about 200 each with a standard deviation near 12, so 150 leaves
    // ample room for an even draw and still catches a neglected row.
    for (const char* key : {"A", "C", "D"}) EXPECT_GT(counts[key], 150) << key;
    EXPECT_EQ(draws(7), first);
    EXPECT_NE(draws(8), first);
    EXPECT_FALSE(ByteSelectionItem::Draw(table, 3).has_value());
}

}  // namespace
