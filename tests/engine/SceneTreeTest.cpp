// The tree as code rearranges and searches it: sibling order, lookups that pass over what is
// marked for destruction, and the immediate destroy that frees a name within the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/VerticalLayoutGroup.h"
#include "platform/engine/VirtualHost.h"
#include "platform/rx/Subject.h"

using namespace engine;

namespace {

// Joins the names without a separator. With names of one letter, a letter's position in the result
// is its sibling index.
std::string Order(const std::vector<std::unique_ptr<SceneObject>>& list) {
    std::string names;
    for (const auto& o : list) names += o->Name();
    return names;
}

TEST(SceneTree, SetSiblingIndexMovesOneChildAndKeepsTheOthersInOrder) {
    // The index is the place in the finished order, counted after the child has been taken out.
    // Moving A to 2 in ABCD leaves BCD, and inserting at 2 gives BCAD. An index past the end, such
    // as 99, puts the child last.
    struct Case {
        char which;
        size_t index;
        const char* order;
    } cases[] = {
        {'D', 0, "DABC"}, {'A', 2, "BCAD"},  {'B', 1, "ABCD"},
        {'A', 3, "BCDA"}, {'C', 99, "ABDC"}, {'D', 1, "ADBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.which) + " to " + std::to_string(c.index));
        // A new World for each case, so every move starts from ABCD.
        VirtualHost host;
        SceneObject& parent = host.GetWorld().CreateObject("P");
        for (const char* n : {"A", "B", "C", "D"}) parent.CreateChild(n);
        SceneObject& moved = *parent.Find(std::string(1, c.which));
        moved.SetSiblingIndex(c.index);
        EXPECT_EQ(Order(parent.Children()), c.order);
        EXPECT_EQ(moved.SiblingIndex(), std::string(c.order).find(c.which));
    }

    // First and last, for roots of a scene as for children; the stack follows the order.
    VirtualHost host;
    World& w = host.GetWorld();
    for (const char* n : {"A", "B", "C"}) w.CreateObject(n);
    // Step by step: ABC becomes CAB, then ABC again, then BAC.
    w.ActiveScene().Find("C")->SetAsFirstSibling();
    w.ActiveScene().Find("C")->SetAsLastSibling();
    w.ActiveScene().Find("B")->SetAsFirstSibling();
    EXPECT_EQ(Order(w.ActiveScene().Roots()), "BAC");

    SceneObject& list = w.CreateObject("List");
    SceneObject& top = list.CreateChild("Top");
    SceneObject& bottom = list.CreateChild("Bottom");
    // Equal sizes, so only the sibling order can decide which row lies higher.
    for (SceneObject* row : {&top, &bottom}) row->SetSize({100, 100});
    list.AddComponent<VerticalLayoutGroup>();
    // Reordered after the layout group was added. The next frame must place the rows by the new
    // order, with the first sibling at the larger y.
    bottom.SetAsFirstSibling();
    host.Step();
    EXPECT_GT(bottom.LocalPosition().y, top.LocalPosition().y);
}

TEST(SceneTree, LookupsPassOverObjectsMarkedForDestruction) {
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& oldDialog = w.CreateObject("Dialog");
    oldDialog.CreateChild("Box").CreateChild("Title");
    SceneObject& ui = w.CreateObject("Ui");
    SceneObject& oldPanel = ui.CreateChild("Panel");
    oldPanel.CreateChild("Title");

    // Closed and opened again in one frame: the old copy is still in the tree, first.
    w.Destroy(oldDialog);
    // Destroy only marks. No frame runs in this test, so the old objects stay in the tree ahead of
    // the new ones with the same names.
    w.Destroy(oldPanel);
    SceneObject& newDialog = w.CreateObject("Dialog");
    SceneObject& newTitle = newDialog.CreateChild("Box").CreateChild("Title");
    SceneObject& newPanel = ui.CreateChild("Panel");
    SceneObject& panelTitle = newPanel.CreateChild("Title");

    EXPECT_EQ(w.FindObject("Dialog"), &newDialog);
    // The old Dialog has a Box/Title as well, so a search that entered the marked root would
    // return the wrong Title.
    EXPECT_EQ(w.FindObject("Dialog/Box/Title"), &newTitle);
    EXPECT_EQ(w.ActiveScene().Find("Dialog"), &newDialog);
    EXPECT_EQ(ui.Find("Panel"), &newPanel);
    EXPECT_EQ(ui.Find("Panel/Title"), &panelTitle);
    EXPECT_EQ(w.FindObject("Ui/Panel/Title"), &panelTitle);
    // Now both Panels are marked. The Title below was not destroyed by itself, but it cannot be
    // reached through a marked parent.
    w.Destroy(newPanel);
    EXPECT_EQ(ui.Find("Panel"), nullptr);
    EXPECT_EQ(ui.Find("Panel/Title"), nullptr) << "nor below a marked object";
}

// Records its end-of-life hooks in a list and lets a test run its own code inside Update.
class Probe : public Component {
public:
    // The hooks use this without a null check, so a test must set it right after adding the
    // component, and the vector must outlive the World.
    std::vector<std::string>* events = nullptr;
    std::function<void(Probe&)> onUpdate;
    rx::Subject<int> said;  // others listen to it

protected:
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { events->push_back(Owner().Name() + " disabled"); }
    void OnDestroy() override { events->push_back(Owner().Name() + " destroyed"); }
};

TEST(SceneTree, DestroyImmediateFreesTheNameAndEndsEverythingAtOnce) {
    std::vector<std::string> events;  // outlives the World: its end runs the hooks left
    VirtualHost host;
    World& w = host.GetWorld();
    rx::Subject<int> news;
    std::vector<int> heard;

    SceneObject& screen = w.CreateObject("Screen");
    Probe& probe = screen.AddComponent<Probe>();
    probe.events = &events;
    Probe& inner = screen.CreateChild("Inner").AddComponent<Probe>();
    inner.events = &events;
    // Here a listener's life is tied to inner: destroying inner has to end its subscription to
    // news, which itself lives on.
    news.Subscribe([&](int v) { heard.push_back(v); }).AddTo(inner);
    int listenerCalls = 0;
    // The opposite direction: an outside listener on a subject that the component owns and that
    // goes away with it.
    rx::Subscription listening = probe.said.Subscribe([&](int) { ++listenerCalls; });
    Handle<SceneObject> screenHandle(screen);
    Handle<Probe> innerHandle(inner);
    host.Step();

    // The checks that follow run without a Step in between, so they see what the call alone has
    // done.
    w.DestroyImmediate(screen);
    EXPECT_FALSE(screenHandle) << "handles read as none at once";
    EXPECT_FALSE(innerHandle);
    // Children end before their parent, and each component is disabled before it is destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"Inner disabled", "Inner destroyed",
                                                "Screen disabled", "Screen destroyed"}));
    EXPECT_EQ(w.FindObject("Screen"), nullptr);
    SceneObject& again = w.CreateObject("Screen");
    EXPECT_EQ(w.FindObject("Screen"), &again) << "the name is free in the same frame";
    EXPECT_EQ(w.ActiveScene().Roots().size(), 1u);
    news.OnNext(1);
    EXPECT_TRUE(heard.empty()) << "its lifetime bag has ended";
    EXPECT_EQ(news.ObserverCount(), 0u);

    host.Step();
    EXPECT_EQ(events.size(), 4u) << "the hooks ran once";
    // The subscription outlives its subject, so disposing of it must work with the subject already
    // gone.
    listening.Dispose();  // a subscription to a subject of the freed component
    EXPECT_EQ(listenerCalls, 0);
}

TEST(SceneTree, DestroyImmediateFromTheObjectsOwnCodeIsSafe) {
    std::vector<std::string> events;  // outlives the World: its end runs the hooks left
    VirtualHost host;
    World& w = host.GetWorld();
    SceneObject& dialog = w.CreateObject("Dialog");
    Probe& self = dialog.AddComponent<Probe>();
    self.events = &events;
    // Created after Dialog, so its turn in the frame comes after Dialog's Probe has destroyed its
    // own object.
    Probe& later = w.CreateObject("Later").AddComponent<Probe>();
    later.events = &events;
    int laterUpdates = 0;
    later.onUpdate = [&](Probe&) { ++laterUpdates; };
    self.onUpdate = [&](Probe& me) {
        World& world = me.GetWorld();
        world.DestroyImmediate(me.Owner());
        world.DestroyImmediate(me.Owner());  // twice: the second does nothing
        // me and its owner are still used here, so the memory has to last until the running Update
        // returns, even though the object has already left the tree.
        events.push_back("still running in " + me.Owner().Name());
        world.CreateObject("Dialog");
    };
    host.Step();
    // The hooks run inside the first DestroyImmediate, ahead of the line that follows it, and the
    // second call adds no events.
    EXPECT_EQ(events, (std::vector<std::string>{"Dialog disabled", "Dialog destroyed",
                                                "still running in Dialog"}));
    EXPECT_EQ(laterUpdates, 1) << "the frame goes on over the rest";
    host.Step(2);
    // The two roots are Later and the new Dialog. The new one was made without a Probe, so finding
    // none shows that the old Dialog is gone.
    EXPECT_EQ(w.ActiveScene().Roots().size(), 2u);
    EXPECT_EQ(w.FindObject("Dialog")->GetComponent<Probe>(), nullptr) << "the new one";
}

}  // namespace
