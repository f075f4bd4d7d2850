// The row that holds a dialog's buttons: centred, left to right, and right again in the
// very frame a button is hidden or shown.
#include "platform/engine/HorizontalLayoutGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Template.h"
#include "platform/engine/VirtualHost.h"

namespace {

using namespace engine;

float X(const SceneObject& o) {
    return o.LocalPosition().x;
}

class HorizontalLayoutGroupTest : public ::testing::Test {
protected:
    // Starts at x 999, far from where the layout puts it, so a child left unplaced shows up; y is
    // there to prove the group leaves it alone.
    SceneObject& Child(const std::string& name, float width, float y = -7.0f) {
        SceneObject& c = row_.CreateChild(name);
        c.SetSize({width, 100});
        c.SetLocalPosition({999, y});
        return c;
    }
    // Adding the group to a row that already has children arranges them at once; some tests read
    // positions with no Step after it.
    HorizontalLayoutGroup& Group(float spacing) {
        auto& group = row_.AddComponent<HorizontalLayoutGroup>();
        group.SetSpacing(spacing);
        return group;
    }

    VirtualHost host_;
    SceneObject& row_ = host_.GetWorld().CreateObject("Buttons");
};

TEST_F(HorizontalLayoutGroupTest, PlacesActiveChildrenInOneCentredRowLeftToRight) {
    struct Case {
        const char* what;
        // A child takes up its width times its scale, sign dropped: widths 100, 100 at scales 2,
        // -1 take 200 and 100, so the row runs from -150 to 150 with centres at -50 and 100.
        std::vector<float> widths, scales;
        // A childWidth of 0 leaves each child its own width; 150 makes both children count as 150
        // wide, so 310 in all and centres at -80 and 80.
        float spacing, childWidth;
        // Expected centres, with the row's middle at 0: 200 + 20 + 100 is 320, starting at -160,
        // so -60 and 110.
        std::vector<float> xs;
    } cases[] = {
        {"two side by side", {200, 100}, {1, 1}, 20, 0, {-60, 110}},
        {"a lone child sits in the middle", {260}, {1}, 24, 0, {0}},
        {"three, the middle one centred", {100, 100, 100}, {1, 1, 1}, 10, 0, {-110, 0, 110}},
        {"scale counts, mirrored too", {100, 100}, {2, -1}, 0, 0, {-50, 100}},
        {"childWidth replaces every size", {0, 500}, {1, 1}, 10, 150, {-80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualHost host;
        SceneObject& row = host.GetWorld().CreateObject("Row");
        std::vector<SceneObject*> children;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            SceneObject& child = row.CreateChild("C" + std::to_string(i));
            child.SetSize({c.widths[i], 80});
            child.SetLocalScale({c.scales[i], 1});
            child.SetLocalPosition({999, 5});
            children.push_back(&child);
        }
        auto& group = row.AddComponent<HorizontalLayoutGroup>();
        group.SetSpacing(c.spacing);
        group.SetChildWidth(c.childWidth);
        // No frame has run: the group and its setters must have arranged the row by themselves.
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_FLOAT_EQ(X(*children[i]), c.xs[i]) << children[i]->Name();
            EXPECT_FLOAT_EQ(children[i]->LocalPosition().y, 5) << "y is the child's own";
        }
    }
}

TEST_F(HorizontalLayoutGroupTest, HidingAChildRecentresTheOthersBeforeTheNextFrame) {
    SceneObject& no = Child("BtnNo", 260);
    SceneObject& yes = Child("BtnYes", 260);
    Group(24);
    // 260 + 24 + 260 is 544, so the row starts at -272 and the first centre is -272 + 130.
    EXPECT_FLOAT_EQ(X(no), -142);
    EXPECT_FLOAT_EQ(X(yes), 142);

    // The dialog code hides a button right after building the dialog, in the frame that
    // draws it first: no frame may pass before the row is right.
    no.SetActive(false);
    EXPECT_FLOAT_EQ(X(yes), 0);
    EXPECT_FLOAT_EQ(X(no), -142) << "a hidden child keeps its place";
    no.SetActive(true);
    EXPECT_FLOAT_EQ(X(no), -142);
    EXPECT_FLOAT_EQ(X(yes), 142);
    yes.SetActive(false);
    EXPECT_FLOAT_EQ(X(no), 0);
    host_.Step(2);
    EXPECT_FLOAT_EQ(X(no), 0);
    EXPECT_FLOAT_EQ(yes.LocalPosition().y, -7);
}

TEST_F(HorizontalLayoutGroupTest, AddedRemovedReorderedOrResizedChildrenAreArrangedByTheFrame) {
    SceneObject& a = Child("A", 100);
    SceneObject& b = Child("B", 100);
    Group(0);
    host_.Step();

    SceneObject& c = Child("C", 100);
    host_.Step();
    EXPECT_FLOAT_EQ(X(a), -100);
    EXPECT_FLOAT_EQ(X(b), 0);
    EXPECT_FLOAT_EQ(X(c), 100);

    b.SetSize({300, 100});
    host_.Step();
    // 100 + 300 + 100 is 500, starting at -250: the wide child keeps the middle and pushes the
    // others out to -200 and 200.
    EXPECT_FLOAT_EQ(X(a), -200);
    EXPECT_FLOAT_EQ(X(b), 0);
    EXPECT_FLOAT_EQ(X(c), 200);

    a.SetAsLastSibling();
    host_.Step();
    EXPECT_FLOAT_EQ(X(b), -100);
    EXPECT_FLOAT_EQ(X(c), 100);
    EXPECT_FLOAT_EQ(X(a), 200);

    // Gone from the row in the frame it is destroyed, though freed only at the frame's end.
    host_.GetWorld().Destroy(b);
    host_.Step();
    EXPECT_FLOAT_EQ(X(c), -50);
    EXPECT_FLOAT_EQ(X(a), 50);
    c.SetActive(false);
    EXPECT_FLOAT_EQ(X(a), 0);
}

TEST_F(HorizontalLayoutGroupTest, AGroupThatIsOffMovesNothingAndArrangesWhenBack) {
    SceneObject& a = Child("A", 100);
    SceneObject& b = Child("B", 100);
    HorizontalLayoutGroup& group = Group(0);

    row_.SetActive(false);
    // The row is off, so hiding a child must not move the other, which stays at 50 even after a
    // frame.
    a.SetActive(false);
    host_.Step();
    EXPECT_FLOAT_EQ(X(b), 50);
    row_.SetActive(true);
    EXPECT_FLOAT_EQ(X(b), 0) << "right as soon as it shows";

    // Switching off the group alone also stops the layout: b stays at 0 although a is back in the
    // row.
    group.SetEnabled(false);
    a.SetActive(true);
    host_.Step();
    EXPECT_FLOAT_EQ(X(b), 0);
    group.SetEnabled(true);
    EXPECT_FLOAT_EQ(X(a), -50);
    EXPECT_FLOAT_EQ(X(b), 50);
}

TEST_F(HorizontalLayoutGroupTest, ATemplateRowIsRightWhenBuiltAndWhenAButtonIsHidden) {
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    std::string error;
    auto row = Template::Parse(R"({"name": "Row", "components": [{"type": "HorizontalLayoutGroup",
        "fields": {"spacing": 20, "childWidth": 100}}],
      "children": [{"name": "No", "size": [10, 10]}, {"name": "Off", "active": false},
                   {"name": "Yes", "position": [0, -3]}]})",
                               "Row.json", registry, error);
    ASSERT_TRUE(row) << error;
    VirtualHost host;
    SceneObject& copy = row->Instantiate(host.GetWorld());
    SceneObject& no = *copy.Find("No");
    SceneObject& yes = *copy.Find("Yes");
    // Right straight after Instantiate: two active children 100 wide and 20 apart span 220, so the
    // centres are -60 and 60. Off is inactive and takes no room.
    EXPECT_FLOAT_EQ(X(no), -60);
    EXPECT_FLOAT_EQ(X(yes), 60);
    EXPECT_FLOAT_EQ(yes.LocalPosition().y, -3);
    no.SetActive(false);
    EXPECT_FLOAT_EQ(X(yes), 0);
    // Off comes between the other two in the row, so once shown it takes the place the hidden No
    // had.
    copy.Find("Off")->SetActive(true);
    EXPECT_FLOAT_EQ(X(*copy.Find("Off")), -60);
    EXPECT_FLOAT_EQ(X(yes), 60);
}

}  // namespace
