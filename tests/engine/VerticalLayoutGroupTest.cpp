// A stack of rows: padding, spacing, child alignment, and only the children that take room.
#include "platform/engine/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/LayoutPass.h"
#include "platform/engine/Log.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;

// Positions are child centres measured from the parent's centre, with y upwards. For UpperLeft the
// first x is -100 + 10 + 50 = -40 and its y is 200 - 30 - 25 = 145; the second y is 200 - 30 - 50
// - 5 - 20 = 95. MiddleCenter centres the stack on the padded room, whose middle is (-5, 5), so
// its top is 5 + 47.5 = 52.5 and the first row sits at 27.5.
TEST(VerticalLayoutGroup, StacksRowsInsideThePaddingWhereTheAlignmentPutsThem) {
    // A 200 × 400 object, padding 10/20/30/40, spacing 5: a 100 × 50 row, a hidden one, and
    // a 60 × 20 row scaled to 60 × 40. The stack is 95 high in a padded room of 170 × 330.
    struct Case {
        TextAlignment alignment;
        Vec2 first, second;
    } cases[] = {
        {TextAlignment::UpperLeft, {-40, 145}, {-60, 95}},
        {TextAlignment::MiddleCenter, {-5, 27.5f}, {-5, -22.5f}},
        {TextAlignment::LowerRight, {30, -90}, {50, -140}},
        {TextAlignment::UpperRight, {30, 145}, {50, 95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        VirtualHost host;
        SceneObject& list = host.GetWorld().CreateObject("List");
        list.SetSize({200, 400});
        SceneObject& first = list.CreateChild("First");
        first.SetSize({100, 50});
        SceneObject& hidden = list.CreateChild("Hidden");
        hidden.SetSize({80, 80});
        // A position the layout would not choose, so any attempt to place the hidden row would
        // show.
        hidden.SetLocalPosition({7, 7});
        hidden.SetActive(false);
        SceneObject& second = list.CreateChild("Second");
        second.SetSize({60, 20});
        second.SetLocalScale({1, 2});
        auto& group = list.AddComponent<VerticalLayoutGroup>();
        group.SetPadding({.left = 10, .right = 20, .top = 30, .bottom = 40});
        group.SetSpacing(5);
        group.SetChildAlignment(c.alignment);
        host.Step();
        EXPECT_EQ(first.LocalPosition(), c.first);
        EXPECT_EQ(second.LocalPosition(), c.second);
        EXPECT_EQ(hidden.LocalPosition(), (Vec2{7, 7})) << "an inactive child is left alone";
        // Width is the widest row plus the side padding, 100 + 10 + 20. Height is 50 + 5 + 40 + 30
        // + 40, with the scaled height of the second row and nothing for the hidden one.
        EXPECT_EQ(group.PreferredSize(), (Vec2{130, 165}));
    }
}

// Each expected y is the centre of the last row below a stack top at 0. With three rows it is
// -(100 + 10 + 100 + 10 + 50) = -270, without one of the others -160, and with the middle row 300
// high -470.
TEST(VerticalLayoutGroup, ARowShownHiddenOrResizedMovesTheRowsAfterItBeforeTheFrameIsDrawn) {
    VirtualHost host;
    World& world = host.GetWorld();
    SceneObject& list = world.CreateObject("List");
    SceneObject* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = &list.CreateChild("Row" + std::to_string(i));
        rows[i]->SetSize({100, 100});
    }
    list.AddComponent<VerticalLayoutGroup>().SetSpacing(10);
    std::vector<float> drawn;
    // Samples the last row while the frame is drawn, so a layout that ran a frame late would
    // record the old y.
    world.SetRenderHook([&] { drawn.push_back(rows[2]->LocalPosition().y); });

    host.Step();
    rows[0]->SetActive(false);
    host.Step();
    rows[0]->SetActive(true);
    rows[1]->SetSize({100, 300});
    host.Step();
    world.Destroy(*rows[1]);  // takes no room from the frame it is marked
    host.Step();
    EXPECT_EQ(drawn, (std::vector<float>{-270, -160, -470, -160}));
}

TEST(VerticalLayoutGroup, TemplateFieldsAndTheirFaults) {
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    std::string error;
    auto tab = Template::Parse(R"({"name": "Tab", "size": [300, 300], "components": [
        {"type": "VerticalLayoutGroup", "fields": {"spacing": 4, "padding": [1, 2, 3, 4],
                                                    "childAlignment": "UpperCenter"}}],
      "children": [{"name": "A", "size": [100, 50]}, {"name": "B", "size": [100, 50]}]})",
                               "Tab.json", registry, error);
    ASSERT_TRUE(tab) << error;
    VirtualHost host;
    SceneObject& copy = tab->Instantiate(host.GetWorld());
    host.Step();
    // Padding is read as left, right, top, bottom: the room spans x from -149 to 148, so its
    // centre is -0.5, and y is 150 - 3 - 25 = 122. B follows at 122 - 50 - 4 = 68.
    EXPECT_EQ(copy.Find("A")->LocalPosition(), (Vec2{-0.5f, 122}));
    EXPECT_EQ(copy.Find("B")->LocalPosition(), (Vec2{-0.5f, 68}));

    // Each entry holds one fault: too few numbers, text for a list, an unknown alignment name, and
    // text for a number.
    for (const char* fields : {R"({"padding": [1, 2, 3]})", R"({"padding": "wide"})",
                               R"({"childAlignment": "Centre"})", R"({"spacing": "4"})"}) {
        SCOPED_TRACE(fields);
        std::string why;
        EXPECT_FALSE(Template::Parse(std::string(R"({"name": "Tab", "components": [
            {"type": "VerticalLayoutGroup", "fields": )") +
                                         fields + "}]}",
                                     "Tab.json", registry, why));
        // The error has to name the component type, so that whoever wrote the template can find
        // the faulty entry.
        EXPECT_NE(why.find("VerticalLayoutGroup"), std::string::npos) << why;
    }
}

}  // namespace
