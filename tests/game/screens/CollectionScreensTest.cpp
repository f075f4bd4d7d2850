/*
 * Tests buying and viewing collectibles, from the payment rule up to the screens of the whole
 * game. The payment test works on bare parameters and needs no world. The others copy the game's
 * data folder, may replace the costume sheet, start a session on the copy and then press buttons
 * as a player would. Results are read both from the screens and from the parameters, because a
 * purchase must change money and the released flag together. Sheets must be written before the
 * session starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/TinyGame.h"
#include "engine/TempFolder.h"
#include "game/GameTypes.h"
#include "game/dialogs/Dialog.h"
#include "game/screens/CollectionItem.h"
#include "game/screens/CostumeItem.h"
#include "game/screens/CostumeItemTab.h"
#include "game/screens/CostumeMenuPanel.h"
#include "game/screens/CostumePanel.h"
#include "game/screens/DatabaseItem.h"
#include "game/screens/DatabaseMenuPanel.h"
#include "game/screens/DatabasePanel.h"
#include "game/screens/StartSelectPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/VirtualHost.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/lint/Lint.h"
#include "platform/scenario/params/ScenarioParams.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"
#include "platform/scenario/screens/SystemDialog.h"

using Scripts::UI::CollectionItem;
using Scripts::UI::CostumeItem;
using Scripts::UI::CostumeItemTab;
using Scripts::UI::CostumeMenuPanel;
using Scripts::UI::CostumePanel;
using Scripts::UI::DatabaseItem;
using Scripts::UI::DatabaseMenuPanel;
using Scripts::UI::DatabasePanel;

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The balance rule on its own.

struct PaymentCase {
    // Printed on failure to tell which row of the table was at fault.
    const char* what;
    int32_t money;
    std::optional<scenario::ParamValue> coin;  // none: the row has no "Coin" column
    CollectionItem::Payment payment;
    int32_t moneyAfter;
    // The stored flag before the payment, which can be true while an item on screen still looks
    // locked.
    bool releasedBefore = false;
};

TEST(CollectionItemPay, EqualIsEnoughOneShortWritesNothingAndOnlyAPriceAboveZeroSells) {
    using P = CollectionItem::Payment;
    // The pairs sit on both sides of the limit: 300 against 300 pays down to 0, while 299 is
    // refused and stays 299. Rows with a missing, zero, negative or text price must leave the
    // money alone, whatever the balance.
    const std::vector<PaymentCase> cases = {
        {"the balance equals the price: paid, nothing left", 300, scenario::ParamValue(300),
         P::Released, 0},
        {"one coin short", 299, scenario::ParamValue(300), P::CoinEmpty, 299},
        {"more than enough", 1000, scenario::ParamValue(300), P::Released, 700},
        {"a price cell the loader read as 0 (not a number)", 1000, scenario::ParamValue(0),
         P::NoPrice, 1000},
        {"a negative price would pay the player", 10, scenario::ParamValue(-50), P::NoPrice, 10},
        {"a price written as text", 1000, scenario::ParamValue("300"), P::NoPrice, 1000},
        {"no price column", 1000, std::nullopt, P::NoPrice, 1000},
        {"unlocked meanwhile, the item still showing it locked", 1000, scenario::ParamValue(300),
         P::AlreadyReleased, 1000, true},
    };
    // Every case builds its own parameters, so no balance or flag carries over from the one
    // before.
    for (const PaymentCase& c : cases) {
        scenario::ScenarioParams params;
        std::string error;
        ASSERT_TRUE(
            params.Declare({"Money", scenario::ParamValue(0), scenario::ParamFile::System}, error));
        scenario::ParamRow row{{"IsReleased", c.releasedBefore}};
        // Left out entirely when there is no value, since a missing column is a different case
        // from a price of 0.
        if (c.coin) row.Set("Coin", *c.coin);
        scenario::ParamTable table("CostumeTbl{}");
        ASSERT_TRUE(table.AddRow("Dress01", row));
        ASSERT_TRUE(params.DeclareTable(std::move(table), scenario::ParamFile::System, error));
        ASSERT_TRUE(params.SetInt("Money", c.money));

        // Looked up after the table has been moved into the parameters, so the row handed to Pay
        // is the one whose flag is checked afterwards, not the local copy.
        const scenario::ParamRow& stored = *params.FindTable("CostumeTbl{}")->Find("Dress01");
        // Pay takes the table's plain name, while declaring and finding the table use the name
        // with "{}".
        EXPECT_EQ(CollectionItem::Pay(params, "CostumeTbl", "Dress01", stored), c.payment)
            << c.what;
        EXPECT_EQ(params.GetInt("Money"), c.moneyAfter) << c.what;
        // The flag ends up true after a payment or if it was true before. A refused payment must
        // not set it.
        EXPECT_EQ(params.GetBool("CostumeTbl[Dress01].IsReleased"),
                  c.payment == P::Released || c.releasedBefore)
            << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// The screens in the bundled game, on a copy of its data folder whose tables a test may replace.

constexpr const char* kCostumeHeader =
    "Key,Title,Type,Description,Date,Path,Coin,IsReleased\n"
    "String,String,String,String,String,String,Int,Bool\n";

// Holds one game session over temporary data and save folders. Start is separate from the
// constructor so that a test can first change the sheets.
class CollectionSession : public ::testing::Test {
protected:
    // Works on a copy, so replacing a sheet or adding a picture never touches the source tree.
    CollectionSession() {
        fs::copy(fs::path(NOVEL_SOURCE_DIR) / "data", data_.Path(), fs::copy_options::recursive);
    }
    void WriteSheet(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the session reads it. Binary mode keeps the line ends as written.
        std::ofstream(data_.Path() / "sheets" / name, std::ios::binary) << text;
    }
    void Start() {
        session_ = std::make_unique<app::GameSession>(host_.GetWorld(),
                                                      test::Game(data_.Path(), saves_.Path()));
        std::string error;
        ASSERT_TRUE(session_->Start(&error)) << error;
        // One frame runs before the engine and screens are fetched. Both are checked here so that
        // tests can use them without a null check of their own.
        host_.Step();
        engine_ = session_->Engine();
        ui_ = session_->Ui();
        ASSERT_NE(engine_, nullptr);
        ASSERT_NE(ui_, nullptr);
    }
    // Includes inactive objects, because a closed menu or panel is still in the scene and must be
    // found before it can be opened.
    template <class T>
    T* Find() {
        return host_.GetWorld().FindObjectOfType<T>(true);
    }
    // The menu also takes the panel it is opened from. Two frames pass so that its tabs exist when
    // the caller looks for them.
    CostumeMenuPanel* OpenCostumes() {
        auto* menu = Find<CostumeMenuPanel>();
        EXPECT_NE(menu, nullptr);
        if (menu) menu->Open(Find<StartSelectPanel>());
        host_.Step(2);
        return menu;
    }
    // Lists the tabs in the order of the child objects, which the order test relies on, and skips
    // those about to be destroyed.
    std::vector<CostumeItemTab*> Tabs(CostumeMenuPanel& menu) const {
        std::vector<CostumeItemTab*> tabs;
        for (const auto& child : menu._contentsParent->Children())
            if (auto* tab = child->GetComponent<CostumeItemTab>(); tab && !child->IsDestroying())
                tabs.push_back(tab);
        return tabs;
    }
    // Compares the date as exact text, so "4月" and "４月" find different tabs. Returns null when no
    // tab has the date.
    CostumeItemTab* Tab(CostumeMenuPanel& menu, const std::string& date) const {
        for (CostumeItemTab* tab : Tabs(menu))
            if (tab->DateProperty.Value() == date) return tab;
        return nullptr;
    }
    // Reads the children afresh on each call and skips items being destroyed, so a list taken
    // after a rebuild holds only the current ones.
    template <class Item>
    std::vector<Item*> Items(engine::SceneObject& contents) const {
        std::vector<Item*> items;
        for (const auto& child : contents.Children())
            if (auto* item = child->GetComponent<Item>(); item && !child->IsDestroying())
                items.push_back(item);
        return items;
    }
    // Finds an item by the key of its row; null means that it is absent or not built yet.
    template <class Item>
    Item* ItemKeyed(engine::SceneObject& contents, const std::string& key) const {
        for (Item* item : Items<Item>(contents))
            if (item->TableName.Value() == key) return item;
        return nullptr;
    }
    // The first press of the run shows the dialog template a loader thread reads.
    Dialog* AwaitDialog() {
        // The result of the wait is not needed here: after a timeout OpenDialog returns null, and
        // callers check for that.
        test::StepUntil(host_, [this] { return OpenDialog() != nullptr; });
        host_.Step(2);
        return OpenDialog();
    }
    // A dialog that has been answered can linger until its destruction. Skipping it keeps a wait
    // for the next dialog from returning the old one.
    Dialog* OpenDialog() {
        for (Dialog* d : host_.GetWorld().FindObjectsOfType<Dialog>())
            if (!d->Owner().IsDestroying()) return d;
        return nullptr;
    }
    // One frame follows the press, so what the handler starts has had an update before the caller
    // looks.
    void Press(const engine::Handle<engine::Button>& button) {
        ASSERT_NE(button.Get(), nullptr);
        EXPECT_TRUE(button->Press());
        host_.Step();
    }
    void PressYes(Dialog& dialog) {
        ASSERT_TRUE(dialog._btnYes->Button()->Press());
        // Leaves time for the answered dialog to go away before a test waits for the one that
        // follows.
        host_.RunSeconds(0.1);
    }
    scenario::ScenarioParams& Params() { return engine_->Params(); }

    // Members are destroyed in reverse order: the session goes before the host whose world it
    // uses, and the folders go last, when nothing reads or writes them any more.
    test::TempFolder data_;
    test::TempFolder saves_;
    engine::VirtualHost host_;
    std::unique_ptr<app::GameSession> session_;
    // Borrowed from the session and null until Start has run.
    scenario::ScenarioEngine* engine_ = nullptr;
    scenario::ScenarioUi* ui_ = nullptr;
};

TEST_F(CollectionSession, OneTabPerDateInTheOrderOfFirstOccurrenceHoldingItsRowsInTableOrder) {
    // 4月 comes back after 5月; "４月" (a full-width digit) is another date.
    WriteSheet("CostumeTbl.csv", std::string(kCostumeHeader) +
                                     "A,赤,t,d,4月,Cloth01,100,true\n"
                                     "B,青,t,d,5月,Cloth02,100,true\n"
                                     "C,黄,t,d,4月,Cloth03,100,false\n"
                                     "D,緑,t,d,６月,Cloth04,100,true\n"
                                     "E,白,t,d,５月,Cloth05,100,true\n"
                                     "F,黒,t,d,4月,Cloth01,100,true\n"
                                     "G,紫,t,d,5月,Cloth02,100,true\n"
                                     "H,灰,t,d,４月,Cloth03,100,true\n");
    Start();
    CostumeMenuPanel* menu = OpenCostumes();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> dates;
    for (CostumeItemTab* tab : Tabs(*menu)) dates.push_back(tab->DateProperty.Value());
    // Dates stand in the order of their first row: A, B, D, E, H. Neither the later 4月 rows nor
    // the full-width spellings merge or move a tab.
    EXPECT_EQ(dates, (std::vector<std::string>{"4月", "5月", "６月", "５月", "４月"}));

    CostumeItemTab* april = Tab(*menu, "4月");
    ASSERT_NE(april, nullptr);
    EXPECT_EQ(april->_textDate->Text(), "4月");
    // The animator is given the number of rows, here A, C and F, while the tab is still folded.
    EXPECT_EQ(april->_animator->GetInteger("Value"), 3);
    // Unfolding the tab is what builds its items, so the keys can be read only after this press.
    Press(april->_button);
    host_.Step();
    std::vector<std::string> keys;
    for (CostumeItem* item : Items<CostumeItem>(*april->_contentsParent))
        keys.push_back(item->TableName.Value());
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "C", "F"}));

    // Opening the menu again keeps the tabs it built.
    menu->Close();
    menu->Open(Find<StartSelectPanel>());
    host_.Step();
    // Comparing addresses proves that the tab is the same object, where equal dates would also fit
    // a rebuilt one.
    EXPECT_EQ(Tabs(*menu).front(), april);
}

TEST_F(CollectionSession, TheHeaderTakesOnePressASecondAndTheTabsBelowFollowItsFold) {
    Start();
    CostumeMenuPanel* menu = OpenCostumes();
    ASSERT_NE(menu, nullptr);
    CostumeItemTab* first = Tabs(*menu).at(0);
    CostumeItemTab* second = Tabs(*menu).at(1);
    // How far below the first tab's centre the second one's sits: half of what the first grows.
    auto gap = [&] { return first->Owner().LocalPosition().y - second->Owner().LocalPosition().y; };
    // Kept as the reference that the gap must return to after folding.
    const float folded = gap();
    EXPECT_FALSE(first->_animator->GetBool("IsOpened"));
    EXPECT_EQ(first->BuiltItems(), 0u) << "a folded tab has not built its items";

    Press(first->_button);
    host_.RunSeconds(0.5);
    // Comes about 0.5 s after the press that counted. Had it been taken, the tab would be folding
    // again by the checks below.
    Press(first->_button);  // within the second: dropped
    host_.RunSeconds(0.4);
    EXPECT_TRUE(first->_animator->GetBool("IsOpened"));
    EXPECT_EQ(first->BuiltItems(), 3u);
    const float opened = gap();
    // Centres move by half of the growth: three items of 120 add at least 360 to the height, so
    // the gap must widen by more than 180.
    EXPECT_GT(opened, folded + 3 * 120 / 2) << "the tab below moves down by the three items";

    // Now 1.1 s after the accepted press but only about 0.6 s after the dropped one, so this also
    // shows that a dropped press does not restart the second.
    host_.RunSeconds(0.2);  // past the second
    Press(first->_button);
    host_.RunSeconds(0.5);
    EXPECT_FALSE(first->_animator->GetBool("IsOpened"));
    EXPECT_FLOAT_EQ(gap(), folded);

    // Closed and opened again, the menu finds the tab as the player left it.
    host_.RunSeconds(1.0);
    // The second of pause above lets this press count, which leaves the tab open before the menu
    // is closed.
    Press(first->_button);
    host_.RunSeconds(0.5);
    menu->Close();
    host_.Step();
    menu->Open(Find<StartSelectPanel>());
    host_.RunSeconds(0.5);
    EXPECT_TRUE(first->_animator->GetBool("IsOpened"));
    // The layout has to match as well as the flag: the tab below must still sit at the distance
    // for an open tab.
    EXPECT_FLOAT_EQ(gap(), opened);
}

TEST_F(CollectionSession, PreviousAndNextStepOverTheUnlockedCostumesOfTheDateByRowIdentity) {
    // Twin1 and Twin2 hold the same cells: only their identity tells them apart.
    WriteSheet("CostumeTbl.csv", std::string(kCostumeHeader) +
                                     "L1,錠1,t,d,4月,Cloth01,100,false\n"
                                     "U1,一,t,d,4月,Cloth01,100,true\n"
                                     "S,一人,t,d,5月,Cloth02,100,true\n"
                                     "L2,錠2,t,d,4月,Cloth03,100,false\n"
                                     "U2,二,t,d,4月,Cloth04,100,true\n"
                                     "Twin1,双子,t,d,4月,Cloth05,100,true\n"
                                     "Twin2,双子,t,d,4月,Cloth05,100,true\n"
                                     "L3,錠3,t,d,5月,Cloth05,100,false\n");
    Start();
    CostumeMenuPanel* menu = OpenCostumes();
    auto* panel = Find<CostumePanel>();
    ASSERT_NE(panel, nullptr);
    const scenario::ParamTable& table = *Params().FindTable("CostumeTbl{}");
    // Passes the address of the row inside the table, because the panel tells rows apart by
    // identity.
    auto show = [&](const std::string& key) {
        menu->ShowCostume(key, table.Find(key));
        host_.Step();
    };
    struct Case {
        const char* key;
        bool prev;
        bool next;
    };
    // The unlocked rows of 4月 are U1, U2, Twin1 and Twin2. The first has no previous, the last no
    // next, and U2 has both. S is alone in 5月 because L3 is locked, so it has neither.
    for (const Case& c : std::vector<Case>{{"U1", false, true},
                                           {"U2", true, true},
                                           {"Twin2", true, false},
                                           {"S", false, false}}) {
        show(c.key);
        EXPECT_TRUE(panel->IsOpen());
        EXPECT_EQ(panel->_btnPrev->Owner().ActiveSelf(), c.prev) << c.key;
        EXPECT_EQ(panel->_btnNext->Owner().ActiveSelf(), c.next) << c.key;
    }

    show("U1");
    Press(panel->_btnNext);
    EXPECT_EQ(panel->TableName.Value(), "U2") << "the locked L2 is skipped";
    EXPECT_EQ(panel->Table.Value(), table.Find("U2"));
    EXPECT_EQ(panel->_textTitle->Text(), "二");
    show("Twin2");
    // A search by equal cells could stop at Twin1 when looking for Twin2 and step back to U2.
    // Landing on Twin1 shows that the right row was the starting point.
    Press(panel->_btnPrev);
    EXPECT_EQ(panel->TableName.Value(), "Twin1");
    EXPECT_EQ(panel->Table.Value(), table.Find("Twin1"));
}

// One purchase to play through; the collection's name selects the screens, the parameter table and
// the item type.
struct UnlockCase {
    const char* collection;
    std::string key;
    int32_t price;
};

// Plays the same purchase twice in one session, first for a costume and then for a database entry.
// Each round is refused at 299 coins and accepted at 300.
TEST_F(CollectionSession, AnUnlockPaysExactlyTheBalanceAndOneCoinShortChangesNothing) {
    Start();
    for (const UnlockCase& c :
         std::vector<UnlockCase>{{"costume", "Cloth02", 300}, {"database", "Still02", 300}}) {
        SCOPED_TRACE(c.collection);
        const bool costume = std::string(c.collection) == "costume";
        // Builds the parameter path of the flag, for example "CostumeTbl[Cloth02].IsReleased".
        const std::string cell =
            (costume ? "CostumeTbl[" : "DatabaseTbl[") + c.key + "].IsReleased";
        engine::SceneObject* contents = nullptr;
        if (costume) {
            CostumeMenuPanel* menu = OpenCostumes();
            CostumeItemTab* april = Tab(*menu, "4月");
            // Costume items exist only after their tab is unfolded, and the half second lets it
            // open. The database menu holds its items directly, so it needs no such press.
            Press(april->_button);
            host_.RunSeconds(0.5);
            contents = april->_contentsParent.Get();
        } else {
            auto* menu = Find<DatabaseMenuPanel>();
            menu->Open(Find<StartSelectPanel>());
            host_.Step(2);
            contents = menu->_contentsParent.Get();
        }
        // Searches again on every call, since an unlock can replace the item and a pointer kept
        // from before would then be stale.
        auto item = [&]() -> CollectionItem* {
            if (costume) return ItemKeyed<CostumeItem>(*contents, c.key);
            return ItemKeyed<DatabaseItem>(*contents, c.key);
        };
        ASSERT_NE(item(), nullptr);
        EXPECT_EQ(item()->_textCoin->Text(), std::to_string(c.price) + "コイン");

        // One coin short: CoinEmpty, and nothing is written.
        ASSERT_TRUE(Params().SetInt("Money", c.price - 1));
        Press(item()->_buttonGet);
        Dialog* ask = AwaitDialog();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->ShownSetting().Message, std::to_string(c.price) + "コインで解禁しますか？");
        PressYes(*ask);
        // The refusal comes as a second dialog after the question. AwaitDialog skips the first one
        // while it is being destroyed.
        Dialog* empty = AwaitDialog();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->ShownSetting(), Dialog::Setting(Dialog::Setting::Type::CoinEmpty));
        EXPECT_EQ(Params().GetInt("Money"), c.price - 1);
        EXPECT_EQ(Params().GetBool(cell), false);
        // Closed before the next attempt, so that the following wait cannot pick up this dialog.
        ASSERT_TRUE(empty->_btnNo->Button()->Press());
        host_.RunSeconds(0.1);

        // Exactly the price: paid down to 0, and the item comes back unlocked.
        ASSERT_TRUE(Params().SetInt("Money", c.price));
        Press(item()->_buttonGet);
        ask = AwaitDialog();
        ASSERT_NE(ask, nullptr);
        // Read before the answer, while the item is known to exist, because the closing message
        // must name this title.
        const std::string title = item()->_textTitle->Text();
        PressYes(*ask);
        // Exactly 300 is paid from 300, so the balance ends at 0 and the flag is already set when
        // the closing message appears.
        EXPECT_EQ(Params().GetInt("Money"), 0);
        EXPECT_EQ(Params().GetBool(cell), true);
        Dialog* done = AwaitDialog();
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->ShownSetting().Message, title + "を解禁しました。");
        // The message has to be dismissed before the item is pressed again.
        PressYes(*done);

        CollectionItem* unlocked = item();
        ASSERT_NE(unlocked, nullptr);
        EXPECT_TRUE(unlocked->IsReleased());
        EXPECT_EQ(unlocked->_imageFrame->GetSprite(), unlocked->_spriteReleased);
        EXPECT_EQ(unlocked->_textTitle->GetColor(), CollectionItem::ReleasedTitleColor);
        // The label's parent is the whole badge, so hiding it removes the background along with
        // the number.
        EXPECT_FALSE(unlocked->_textCoin->Owner().Parent()->ActiveSelf()) << "no price badge";
        // The same button that asked to buy now opens the view, since the item is released.
        Press(unlocked->_buttonGet);
        host_.Step();
        if (costume) {
            EXPECT_TRUE(Find<CostumePanel>()->IsOpen());
            EXPECT_EQ(Find<CostumePanel>()->TableName.Value(), c.key);
            Find<CostumePanel>()->Close();
        } else {
            EXPECT_TRUE(Find<DatabasePanel>()->IsOpen());
            Find<DatabasePanel>()->Close();
        }
        // Lets the closed view settle before the second round opens the other menu.
        host_.Step();
    }
}

TEST_F(CollectionSession, APriceThatIsNotANumberIsNamedByLintAndNeverSellsForFree) {
    WriteSheet("CostumeTbl.csv", std::string(kCostumeHeader) +
                                     "Cloth01,制服,t,d,4月,Cloth01,100,true\n"
                                     "Cloth02,春色,t,d,4月,Cloth02,三百,false\n");
    app::GameSession::RegisterAllTypes();  // the start scene places the game's components
    EXPECT_EQ(scenario::Lint::CheckFolder(data_.Path()),
              std::vector<std::string>{
                  "sheets/CostumeTbl.csv:4: column \"Coin\": \"三百\" is not an integer"});

    Start();
    // Created after the start, so the lines it holds come from the menu and the press and not from
    // loading.
    engine::LogCapture log;
    CostumeMenuPanel* menu = OpenCostumes();
    CostumeItemTab* april = Tab(*menu, "4月");
    Press(april->_button);
    host_.RunSeconds(0.5);
    CostumeItem* item = ItemKeyed<CostumeItem>(*april->_contentsParent, "Cloth02");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsReleased());
    EXPECT_EQ(item->_textCoin->Text(), "") << "no price is shown";

    // Far more than any price in the sheet, so a refusal cannot be put down to lack of money.
    ASSERT_TRUE(Params().SetInt("Money", 5000));
    Press(item->_buttonGet);
    // A dialog would first have to load its template, so checking right after the press could miss
    // it.
    host_.RunSeconds(1.0);
    EXPECT_EQ(OpenDialog(), nullptr) << "nothing to confirm: there is no price";
    EXPECT_EQ(Params().GetInt("Money"), 5000);
    EXPECT_EQ(Params().GetBool("CostumeTbl[Cloth02].IsReleased"), false);
    // Any captured line that names the cell will do; its wording and position are left open.
    bool told = false;
    for (const auto& line : log.Lines())
        told |= line.text.find("CostumeTbl[Cloth02].Coin") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(CollectionSession, ThePicturesLoadBehindTheBusyIndicatorWhichAMissingOneKeepsOn) {
    WriteSheet("CostumeTbl.csv", std::string(kCostumeHeader) +
                                     "Gone,なし,t,d,4月,NoSuchCloth,100,true\n"
                                     "Cloth04,エプロン,t,d,4月,Cloth04,100,true\n");
    Start();
    std::vector<std::string> failed;
    // Takes the place of the game's own handler. It notes the path and drops the callback it is
    // given, so the failed load is never retried and stays pending.
    engine_->Files()->SetLoadErrorHandler(
        [&failed](scenario::AssetFile& f, std::function<void()>) { failed.push_back(f.Path()); });
    CostumeMenuPanel* menu = OpenCostumes();
    auto* panel = Find<CostumePanel>();
    const scenario::ParamTable& table = *Params().FindTable("CostumeTbl{}");

    menu->ShowCostume("Gone", table.Find("Gone"));
    // Waits for the failure itself. The second that follows shows that the busy state is held and
    // does not just end late.
    ASSERT_TRUE(test::StepUntil(host_, [&] { return !failed.empty(); }));
    host_.RunSeconds(1.0);
    EXPECT_TRUE(ui_->IsBusy()) << "the busy indicator stays until the picture arrives";
    EXPECT_FALSE(panel->_imgCloth->Enabled());

    // The view still answers: the next costume loads while the missing one holds on.
    Press(panel->_btnNext);
    ASSERT_TRUE(test::StepUntil(host_, [&] { return panel->_imgCloth->Enabled(); }));
    const auto& sprite = panel->_imgCloth->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // The loaded picture becomes a sprite of its full size with the pivot in the lower left
    // corner.
    EXPECT_EQ(sprite->PixelSize(), (engine::Vec2{1010, 2048}));
    EXPECT_EQ(sprite->Pivot(), (engine::Vec2{0, 0}));
    // The second costume has given up its hold on the indicator, so the one that remains belongs
    // to the missing picture.
    EXPECT_EQ(ui_->BusyOwnerCount(), 1u);
    Press(panel->_btnBack);
    EXPECT_TRUE(menu->IsOpen());

    // The database's still is shown whole, as it was loaded.
    auto* databases = Find<DatabaseMenuPanel>();
    databases->Open(Find<StartSelectPanel>());
    host_.Step(2);
    // The view is given the row directly, without pressing an item.
    databases->ShowDatabase(Params().FindTable("DatabaseTbl{}")->Find("Still01"));
    auto* still = Find<DatabasePanel>();
    // The image is enabled only once its texture has arrived, so this is the sign that its size
    // can be read.
    ASSERT_TRUE(test::StepUntil(host_, [&] { return still->_imgStill->Enabled(); }));
    ASSERT_NE(still->_imgStill->GetTexture(), nullptr);
    EXPECT_EQ(still->_imgStill->GetTexture()->Width(), 640);
    EXPECT_EQ(still->_imgStill->GetTexture()->Height(), 480);
    EXPECT_EQ(still->_textDiscription->Text(), "はじめて一緒に歩いた、桜の咲く通学路。");
}

// With the game's own load-error handler: a costume missing on the host asks to retry while
// the busy indicator stays, and once the host has it one press shows it.
TEST_F(CollectionSession, AMissingCostumeAsksToRetryAndShowsOnceTheHostHasIt) {
    WriteSheet("CostumeTbl.csv",
               std::string(kCostumeHeader) + "Late,おそい服,t,d,4月,LateCloth,100,true\n");
    Start();
    CostumeMenuPanel* menu = OpenCostumes();
    auto* panel = Find<CostumePanel>();
    menu->ShowCostume("Late", Params().FindTable("CostumeTbl{}")->Find("Late"));
    // Counts only a dialog that is neither closed nor being destroyed, so null after the press
    // means that no further retry was asked for.
    auto retryDialog = [this]() -> scenario::SystemDialog* {
        for (scenario::SystemDialog* d :
             host_.GetWorld().FindObjectsOfType<scenario::SystemDialog>())
            if (!d->IsClosed() && !d->Owner().IsDestroying()) return d;
        return nullptr;
    };
    ASSERT_TRUE(test::StepUntil(host_, [&] { return retryDialog() != nullptr; }));
    // Waiting for the dialog first matters: the message, the busy state and the hidden picture
    // describe the moment when the game is waiting for an answer.
    EXPECT_EQ(retryDialog()->Message(), "インターネットに接続した状況でプレイしてください");
    EXPECT_TRUE(ui_->IsBusy());
    EXPECT_FALSE(panel->_imgCloth->Enabled());

    const fs::path cloth =
        data_.Path() / "assets" / "Android" / "Texture" / "CharaAvater" / "Cloth";
    // The picture must be in place before the button is pressed, because the retry looks for it
    // again.
    fs::copy_file(cloth / "Cloth04.png", cloth / "LateCloth.png");
    ASSERT_TRUE(retryDialog()->GetButton()->Press());
    ASSERT_TRUE(test::StepUntil(host_, [&] { return panel->_imgCloth->Enabled(); }));
    // The busy indicator ends together with the load, unlike in the test above, where the retry
    // never happens.
    EXPECT_FALSE(ui_->IsBusy());
    EXPECT_EQ(retryDialog(), nullptr);
}

}  // namespace
