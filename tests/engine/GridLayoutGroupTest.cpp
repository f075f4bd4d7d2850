// Cells of one size from a start corner, by rows or by columns.
#include "platform/engine/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;
using Corner = GridLayoutGroup::Corner;
using Axis = GridLayoutGroup::Axis;

// A sheet with count cells. They start at size 1 × 1 and scale 2 so a test can see that the layout
// overwrites the first and leaves the second alone.
struct Grid {
    explicit Grid(int count) {
        sheet.SetSize({400, 300});
        for (int i = 0; i < count; ++i) {
            cells.push_back(&sheet.CreateChild("Cell" + std::to_string(i)));
            cells.back()->SetSize({1, 1});
            cells.back()->SetLocalScale({2, 2});
        }
        group.SetCellSize({100, 50});
        group.SetSpacing({10, 5});
    }
    // Runs one frame so the group arranges its children, then reads them in creation order, hidden
    // ones included.
    std::vector<Vec2> Positions() {
        host.Step();
        std::vector<Vec2> out;
        for (SceneObject* c : cells) out.push_back(c->LocalPosition());
        return out;
    }
    // Members are built in this order and depend on it: the sheet needs the host's world and the
    // group needs the sheet.
    VirtualHost host;
    SceneObject& sheet = host.GetWorld().CreateObject("Sheet");
    std::vector<SceneObject*> cells;
    GridLayoutGroup& group = sheet.AddComponent<GridLayoutGroup>();
};

TEST(GridLayoutGroup, PlacesFiveCellsFromTheStartCornerAlongTheStartAxis) {
    // A 400 × 300 sheet, 100 × 50 cells 10 and 5 apart: the columns are x = -150, -40, 70
    // from the left edge and the rows y = 125, 70 from the top one.
    struct Case {
        const char* what;
        // 0 lets the width decide: (400 + 10) / (100 + 10) gives 3 whole columns.
        int columns;
        Corner corner;
        Axis axis;
        TextAlignment alignment;
        // Positions are cell centres measured from the sheet's middle: -200 + 50 gives -150, then
        // steps of 110; 150 - 25 gives 125, then steps of 55 down. In the centred case the 210 ×
        // 160 block has its corner at -105, 80, so the first cell sits at -55, 55.
        std::vector<Vec2> at;
        // Three columns and two rows need 3 * 100 + 2 * 10 = 320 by 2 * 50 + 5 = 105. With columns
        // at 0 the preferred width is the sheet's own 400.
        Vec2 preferred;
    } cases[] = {
        {"three columns, row by row",
         3,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAlignment::UpperLeft,
         {{-150, 125}, {-40, 125}, {70, 125}, {-150, 70}, {-40, 70}},
         {320, 105}},
        {"as many columns as fit the width",
         0,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAlignment::UpperLeft,
         {{-150, 125}, {-40, 125}, {70, 125}, {-150, 70}, {-40, 70}},
         {400, 105}},
        {"from the lower right",
         3,
         Corner::LowerRight,
         Axis::Horizontal,
         TextAlignment::UpperLeft,
         {{70, 70}, {-40, 70}, {-150, 70}, {70, 125}, {-40, 125}},
         {320, 105}},
        {"column by column",
         3,
         Corner::UpperLeft,
         Axis::Vertical,
         TextAlignment::UpperLeft,
         {{-150, 125}, {-150, 70}, {-40, 125}, {-40, 70}, {70, 125}},
         {320, 105}},
        {"two columns centred in the sheet",
         2,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAlignment::MiddleCenter,
         {{-55, 55}, {55, 55}, {-55, 0}, {55, 0}, {-55, -55}},
         {210, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g(5);
        g.group.SetColumns(c.columns);
        g.group.SetStartCorner(c.corner);
        g.group.SetStartAxis(c.axis);
        g.group.SetChildAlignment(c.alignment);
        // Has to come before the other checks, since reading the positions is what runs the frame.
        EXPECT_EQ(g.Positions(), c.at);
        EXPECT_EQ(g.group.PreferredSize(), c.preferred);
        for (SceneObject* cell : g.cells) {
            EXPECT_EQ(cell->Size(), (Vec2{100, 50})) << "every cell gets the cell size";
            EXPECT_EQ(cell->LocalScale(), (Vec2{2, 2})) << "and keeps its scale";
        }
    }
}

TEST(GridLayoutGroup, AHiddenCellGivesItsPlaceToTheNextAndASizeChangedByCodeIsPutBack) {
    Grid g(4);
    g.group.SetColumns(2);
    g.cells[1]->SetActive(false);
    std::vector<Vec2> at = g.Positions();
    // Cells 0, 2 and 3 now fill the places in turn, so cell 2 gets the second column and cell 3
    // starts the second row.
    EXPECT_EQ(at[2], (Vec2{-40, 125}));
    EXPECT_EQ(at[3], (Vec2{-150, 70}));

    g.cells[1]->SetActive(true);
    g.cells[3]->SetSize({30, 30});
    at = g.Positions();
    EXPECT_EQ(at[1], (Vec2{-40, 125}));
    EXPECT_EQ(at[3], (Vec2{-40, 70}));
    EXPECT_EQ(g.cells[3]->Size(), (Vec2{100, 50}));

    g.sheet.SetSize({120, 300});  // room for one column only
    g.group.SetColumns(0);
    // (120 + 10) / 110 gives one whole column, centred at -60 + 50 = -10; the fourth row lies at
    // 125 - 3 * 55 = -40.
    at = g.Positions();
    EXPECT_EQ(at[3], (Vec2{-10, -40}));
}

TEST(GridLayoutGroup, TemplateFields) {
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    std::string error;
    auto sheet = Template::Parse(R"({"name": "Sheet", "size": [400, 300], "components": [
        {"type": "GridLayoutGroup", "fields": {"cellSize": [100, 50], "spacing": [10, 5],
          "columns": 3, "startCorner": "LowerRight", "startAxis": "Vertical", "padding": 0,
          "childAlignment": "UpperLeft"}}],
      "children": [{"name": "A"}, {"name": "B"}]})",
                                 "Sheet.json", registry, error);
    ASSERT_TRUE(sheet) << error;
    VirtualHost host;
    SceneObject& copy = sheet->Instantiate(host.GetWorld());
    host.Step();
    // Two cells column by column fill one row; from the lower right, the first is rightmost.
    EXPECT_EQ(copy.Find("A")->LocalPosition(), (Vec2{-40, 125}));
    // The block counts only the two columns in use; with all three, A would be at 70 and B at -40.
    EXPECT_EQ(copy.Find("B")->LocalPosition(), (Vec2{-150, 125}));

    // An unknown name, a number in place of a name, and a column count that is negative and not
    // whole must each stop the parse with a message.
    for (const char* fields :
         {R"({"startCorner": "Middle"})", R"({"startAxis": 1})", R"({"columns": -1.5})"}) {
        SCOPED_TRACE(fields);
        std::string why;
        EXPECT_FALSE(Template::Parse(std::string(R"({"name": "Sheet", "components": [
            {"type": "GridLayoutGroup", "fields": )") +
                                         fields + "}]}",
                                     "Sheet.json", registry, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
