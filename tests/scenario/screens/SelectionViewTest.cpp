// The choice buttons of the main game screen, driven through the real loop and pointer.
#include "platform/scenario/screens/SelectionView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/PointerDispatcher.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/runtime/ScenarioComponents.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScreenManager.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

const fs::path kTemplates = fs::path(NOVEL_SOURCE_DIR) / "data" / "templates";

// Each branch leaves its mark in r: 1 for the café, 2 for the library. The fixture boots with r at
// 0, which neither branch sets, so 0 means that no branch ran. EndScenario keeps the café branch
// from running on into *Library, where r would become 2.
const std::vector<test::StoryRow> kStory = {
    {"*Start"},
    test::Line("どうする？"),
    {"Selection", "*Cafe", "", "", "", "", "", "カフェに寄る"},
    {"Selection", "*Library", "", "", "", "", "", "図書室へ"},
    {"*Cafe"},
    {"Param", "r = 1"},
    {"Wait", "1"},
    {"EndScenario"},
    {"*Library"},
    {"Param", "r = 2"},
};

// Boots a real engine on kStory in a fresh world. It adds no view itself: the derived fixtures
// either load the shipped screen or build a SelectionView in code, and both use the helpers here
// to play and to read the buttons.
class SelectionViewTest : public ::testing::Test {
protected:
    SelectionViewTest() {
        engine::RegisterEngineComponents(registry_);
        RegisterScenarioComponents(registry_);
        SelectionView::RegisterType(registry_);
        engine_ = &world_.CreateObject("ScenarioEngine").AddComponent<ScenarioEngine>();
        // The helpers count on one step and one tap to get past the first page, so the text must
        // not take many frames to appear.
        engine_->Page().SetTextSpeed(0.0f);
        engine_->Boot({test::StorySheet(kStory)}, test::Params({{"r", int32_t{0}}}),
                      SettingSheets());
        // A story that fails to boot is reported here by its own message, not later as buttons
        // that never came.
        for (const std::string& e : engine_->BootErrors()) ADD_FAILURE() << e;
    }

    // Plays up to the choices: the first page, then a tap to read it.
    void PlayToTheChoices() {
        host_.Step();
        Tap({0, -480});
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(engine_->Selections().IsShowing());
    }
    void Tap(engine::Vec2 at) {
        world_.GetInput().FeedTap(at);
        host_.Step(2);  // down in the first frame, up in the second
    }
    // What a player can press among the choice buttons, in draw order.
    std::vector<engine::PointerDispatcher::ButtonEntry> ChoiceButtons() {
        // Picks the choice buttons out of all pressable ones by "/Choice" in their path, so the
        // objects of a view under test need names that give such a path.
        std::vector<engine::PointerDispatcher::ButtonEntry> out;
        for (auto& entry : engine::PointerDispatcher::InteractableButtons(world_))
            if (entry.path.find("/Choice") != std::string::npos) out.push_back(entry);
        return out;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& entry : ChoiceButtons()) out.push_back(entry.label);
        return out;
    }
    // Gives -1 when r has no integer value, which keeps that apart from the starting 0.
    int R() { return engine_->Params().GetInt("r").value_or(-1); }

    // The registry outlives the World: its copies' types are named through it.
    engine::ComponentRegistry registry_;
    engine::VirtualHost host_;
    // Refers into host_, so it has to follow it here, and resources_ has to follow both this and
    // registry_.
    engine::World& world_ = host_.GetWorld();
    engine::LogCapture log_;
    // Built while registry_ is still empty; the constructor body registers the types before a test
    // loads a template.
    engine::Resources resources_{kTemplates, world_, registry_};
    ScenarioEngine* engine_ = nullptr;
};

// The shipped main game screen: the screen's own SelectionView and ChoiceButton template.
class ShippedSelectionViewTest : public SelectionViewTest {
protected:
    // These checks cannot sit in the constructor, as the ASSERT macros need a function returning
    // void. A fatal failure in SetUp() also keeps the test body from running, so the tests can use
    // mainGame_ and view_ without checking them for null.
    void SetUp() override {
        auto ui = resources_.Load("Scenario/ScenarioUi");
        ASSERT_TRUE(ui);
        engine::SceneObject& root = ui->Instantiate(world_);
        host_.Step();
        auto* screens = root.GetComponent<ScreenManager>();
        ASSERT_NE(screens, nullptr);
        // The manager finds a screen by name, whatever its type; the cast gives null if that name
        // belongs to another kind of screen.
        mainGame_ = dynamic_cast<MainGameScreen*>(screens->Find("MainGameScreen"));
        ASSERT_NE(mainGame_, nullptr);
        engine::SceneObject* choices = mainGame_->Owner().Find("Choices");
        ASSERT_NE(choices, nullptr);
        view_ = choices->GetComponent<SelectionView>();
        ASSERT_NE(view_, nullptr);
    }
    MainGameScreen* mainGame_ = nullptr;
    SelectionView* view_ = nullptr;
};

TEST_F(ShippedSelectionViewTest, ChoicesShowAsButtonsAndATapOnTheSecondChoosesIt) {
    ASSERT_TRUE(mainGame_->StartNewGame("Start"));
    host_.Step();
    EXPECT_TRUE(ChoiceButtons().empty()) << "shown before the page was read";
    PlayToTheChoices();

    const auto buttons = ChoiceButtons();
    // Fixes the number of choices at two before buttons[0] and buttons[1] are used below.
    ASSERT_EQ(Labels(), (std::vector<std::string>{"カフェに寄る", "図書室へ"}));
    const engine::SceneObject& list = view_->Owner();
    for (const auto& b : buttons) {
        EXPECT_TRUE(b.reachable) << b.path;
        EXPECT_EQ(b.button->Owner().Parent(), &list);
        EXPECT_NE(b.button->Owner().GetComponent<engine::Image>()->GetSprite(), nullptr)
            << "not the template's picture";
    }
    // Stacked top to bottom, centred on the list, not touching.
    EXPECT_FLOAT_EQ(buttons[0].center.x, list.WorldPosition().x);
    // The midpoint of the two centres must fall on the list's own y, however tall the template's
    // buttons are.
    EXPECT_FLOAT_EQ((buttons[0].center.y + buttons[1].center.y) / 2, list.WorldPosition().y);
    // Centres must lie at least one button height plus the spacing apart: with a height of 100 and
    // a spacing of 20, that is 120. The 0.01 allows for float rounding.
    EXPECT_GE(buttons[0].center.y - buttons[1].center.y,
              buttons[0].button->Owner().Size().y + view_->_spacing - 0.01f);

    Tap({0, 600});  // beside the buttons: the selection keeps waiting
    EXPECT_TRUE(engine_->Selections().IsShowing());
    EXPECT_EQ(Labels().size(), 2u);
    EXPECT_EQ(R(), 0);

    // The second button leads to *Library, so r becomes 2, and the buttons must be gone from the
    // list as well as from the screen.
    Tap(buttons[1].center);
    EXPECT_EQ(R(), 2);
    EXPECT_FALSE(engine_->Selections().IsShowing());
    EXPECT_TRUE(ChoiceButtons().empty());
    EXPECT_EQ(list.ChildCount(), 0u);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_EQ(log_.ErrorCount(), 0u) << log_.Errors().front();
}

TEST_F(ShippedSelectionViewTest, ChoicesShownBeforeTheScreenFirstOpensAppearWhenItOpens) {
    // Started on the engine and not through the screen, so the selection is already waiting while
    // the screen is still closed. The view has no buttons at that point and must pick up the
    // waiting choices once the screen opens.
    ASSERT_TRUE(engine_->StartGame("Start"));
    PlayToTheChoices();
    EXPECT_TRUE(view_->Buttons().empty());
    mainGame_->Open();
    host_.Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"カフェに寄る", "図書室へ"}));
}

// A view set up in code, with plain buttons unless a case gives a template.
class CodeSelectionViewTest : public SelectionViewTest {
protected:
    SelectionView& MakeView(std::string buttonTemplate) {
        engine::SceneObject& list = world_.CreateObject("Choices");
        list.SetLocalPosition({0, 100});
        auto& view = list.AddComponent<SelectionView>();
        // Set before the callers start the game, so the template is known by the time there are
        // choices to show.
        view._buttonTemplate = std::move(buttonTemplate);
        return view;
    }
};

struct Ending {
    const char* name;
    std::function<void(ScenarioEngine&, const ScenarioPlace& beforeTheChoices)> end;
    int r;        // what the story goes on to set
    bool atOnce;  // an event tells of it; Close() is seen at the end of the frame
};

TEST_F(CodeSelectionViewTest, ButtonsGoWhenTheSelectionEndsAnyOtherWay) {
    // The expected r shows where the story went. The jump lands on *Library and gives 2. Close()
    // lets the story run on into the next rows, which are *Cafe, and gives 1. The other three run
    // neither branch, so r is 0.
    const Ending endings[] = {
        {"jump", [](ScenarioEngine& e, auto&) { e.JumpToLabel("Library"); }, 2, true},
        {"close", [](ScenarioEngine& e, auto&) { e.Selections().Close(); }, 1, false},
        {"clear", [](ScenarioEngine& e, auto&) { e.Clear(); }, 0, true},
        {"end", [](ScenarioEngine& e, auto&) { e.EndScenario(); }, 0, true},
        {"load an earlier place", [](ScenarioEngine& e, auto& p) { ASSERT_TRUE(e.ResumeAt(p)); }, 0,
         true},
    };
    // One view serves all the endings, so buttons left by one round would show up in the next. The
    // "clear" round follows one that set r to 1 and still expects 0, so r must be back at its
    // start value by then.
    SelectionView& view = MakeView("");
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_TRUE(engine_->StartGame("Start"));
        host_.Step();
        // Taken on the first page, before the tap, so resuming here goes back to a point where no
        // choices are showing.
        const ScenarioPlace beforeTheChoices = engine_->CurrentPlace();
        Tap({0, -480});
        ASSERT_EQ(Labels(), (std::vector<std::string>{"カフェに寄る", "図書室へ"}));
        ending.end(*engine_, beforeTheChoices);
        if (ending.atOnce) {
            EXPECT_TRUE(view.Buttons().empty());
        }
        host_.Step();
        EXPECT_TRUE(ChoiceButtons().empty());
        EXPECT_EQ(view.Owner().ChildCount(), 0u);
        EXPECT_EQ(R(), ending.r);
    }
}

TEST_F(CodeSelectionViewTest, ChoicesShownAgainAfterALoadGetFreshButtons) {
    SelectionView& view = MakeView("");
    ASSERT_TRUE(engine_->StartGame("Start"));
    PlayToTheChoices();
    const ScenarioPlace atTheChoices = engine_->CurrentPlace();
    engine::Handle<engine::Button> old(view.Buttons().at(0));
    ASSERT_TRUE(engine_->ResumeAt(atTheChoices));
    host_.Step();
    // The labels after the load are the same as before, so they cannot show that the buttons were
    // rebuilt. The handle can: it turns false once the old button is destroyed.
    EXPECT_FALSE(old);
    ASSERT_EQ(Labels(), (std::vector<std::string>{"カフェに寄る", "図書室へ"}));
    // Presses the fresh button directly; the first choice leads to *Cafe, hence r is 1.
    ASSERT_TRUE(view.Buttons().at(0)->Press());
    host_.Step();
    EXPECT_EQ(R(), 1);
}

struct PlainCase {
    const char* buttonTemplate;
    const char* error;  // a piece of the one error line, or "" for none
};

TEST_F(CodeSelectionViewTest, PlainButtonsWhenThereIsNoUsableTemplate) {
    // An empty name asks for plain buttons and logs nothing. A template that does not exist, or
    // one without a Button at its root, also ends in plain buttons but logs one error.
    const PlainCase cases[] = {
        {"", ""},
        {"Scenario/NoSuchButton", "NoSuchButton"},
        {"Scenario/SystemDialog1Button", "no Button at its root"},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.buttonTemplate);
        // Each case has its own capture, so the errors of an earlier case do not count in this
        // one.
        engine::LogCapture log;
        SelectionView& view = MakeView(c.buttonTemplate);
        ASSERT_TRUE(engine_->StartGame("Start"));
        PlayToTheChoices();
        const auto buttons = ChoiceButtons();
        ASSERT_EQ(Labels(), (std::vector<std::string>{"カフェに寄る", "図書室へ"}));
        for (const auto& b : buttons) {
            EXPECT_TRUE(b.reachable);
            EXPECT_GT(b.button->Owner().Size().y, 0.0f);
        }
        EXPECT_GT(buttons[0].center.y, buttons[1].center.y);
        if (*c.error) {
            EXPECT_EQ(log.ErrorCount(), 1u);
            EXPECT_TRUE(log.Contains(c.error)) << log.Errors().front();
        } else {
            EXPECT_EQ(log.ErrorCount(), 0u);
        }

        Tap(buttons[1].center);
        EXPECT_EQ(R(), 2);
        EXPECT_TRUE(ChoiceButtons().empty());
        // The view has to go before the next case makes its own, or two views could answer the
        // same engine and the labels would appear twice.
        world_.Destroy(view.Owner());
        host_.Step();
    }
}

TEST_F(CodeSelectionViewTest, FollowsTheEngineItIsGivenAndAReplacementWhenItGoes) {
    SelectionView& view = MakeView("");
    auto& other = world_.CreateObject("Other").AddComponent<ScenarioEngine>();
    // This story has no page before its selection, so one step after StartGame() is enough to show
    // the choice.
    other.Boot(
        {test::StorySheet({{"*Start"}, {"Selection", "*Start", "", "", "", "", "", "もう一度"}})},
        ScenarioParams(), SettingSheets());
    view.engine = &other;
    ASSERT_TRUE(engine_->StartGame("Start"));
    PlayToTheChoices();
    // engine_ is showing its choices by now, yet the view was given the other engine and must stay
    // empty.
    EXPECT_TRUE(view.Buttons().empty()) << "answered an engine it was not given";

    ASSERT_TRUE(other.StartGame("Start"));
    host_.Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"もう一度"}));

    world_.Destroy(other.Owner());
    host_.Step(2);
    // engine_ has been waiting at its choices all along, so its two labels appear as soon as the
    // view turns to it.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"カフェに寄る", "図書室へ"}));
    EXPECT_EQ(view.Engine(), engine_);
}

}  // namespace
