/*
 * Runs the save manager on a real database file: records are written, the file is reopened, and
 * what is read back is compared with a freshly built expected value. Other tests change the stored
 * rows underneath the manager, to see that reads refuse them and what later writes keep. The
 * fixture's Open() must drop the manager and the connection before making new ones, so reads after
 * it depend on the file. The schema test opens its own database, because the fixture requires the
 * manager to be ready.
 */
#include "platform/scenario/saves/SaveManager.h"

#include <gtest/gtest.h>

#include "scenario/StoredSaveRecords.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "platform/engine/Log.h"

using namespace scenario;

namespace {

// The contents follow from the arguments alone, so a second call with the same ones gives the
// expected value for a stored record. Day 2 gives label "*Day2", rowOffset 6, params 2, 3, 4 and
// so on, and a last participant byte of 0. The day must exist in December.
SaveRecord Record(const std::string& title, int day, size_t paramsSize = 64) {
    SaveRecord r;
    r.sheet = "story";
    r.label = "*Day" + std::to_string(day);
    r.rowOffset = static_cast<uint32_t>(day * 3);
    r.sheetHash = 77;
    for (size_t i = 0; i < paramsSize; ++i) r.params.push_back(static_cast<uint8_t>(i + day));
    r.participants["SampleSendMessageByName"] = {0, 0, 0, 0, static_cast<uint8_t>(day % 2)};
    r.title = title;
    r.savedAt = engine::DateTime::FromParts(2026, 12, day, 21, 30, 0);
    return r;
}

SystemSaveData System() {
    SystemSaveData s;
    s.MarkSeen("ev_beach");
    s.autoSaveOnQuit = false;
    s.params = {4, 5, 6};
    s.participants["Gallery"] = {1};
    return s;
}

using test::StoreBytes;
using test::StoredBytes;

class SaveManagerTest : public ::testing::Test {
protected:
    // The manager is built on *db_, so it is released first. A failed ASSERT here returns from
    // Open() only; a test that calls it again midway would carry on.
    void Open() {
        saves_.reset();
        db_.reset();  // the file is held by one connection at a time
        db_ = std::make_unique<engine::Database>(dir_ / "novel.db");
        saves_ = std::make_unique<SaveManager>(*db_);
        ASSERT_TRUE(saves_->Ready());
    }
    void SetUp() override { Open(); }

    // Members are destroyed in reverse order: manager, connection, then the folder holding the
    // database file.
    test::TempFolder dir_;
    std::unique_ptr<engine::Database> db_;
    std::unique_ptr<SaveManager> saves_;
};

TEST_F(SaveManagerTest, NothingSavedReadsAsEmpty) {
    EXPECT_FALSE(saves_->HasAutoSave());
    EXPECT_EQ(saves_->ReadAutoSave().status, SaveStatus::Empty);
    EXPECT_EQ(saves_->ReadSlot(1).status, SaveStatus::Empty);
    EXPECT_EQ(saves_->ReadSystemData().status, SaveStatus::Empty);
    EXPECT_TRUE(saves_->ListSlots().empty());
    EXPECT_TRUE(saves_->DeleteSlot(1)) << "deleting an empty slot is not an error";
}

TEST_F(SaveManagerTest, EveryKindSurvivesCloseAndReopen) {
    ASSERT_TRUE(saves_->WriteSlot(1, Record("一日目", 1)));
    ASSERT_TRUE(saves_->WriteSlot(2, Record("二日目", 2, 4096)));
    ASSERT_TRUE(saves_->WriteAutoSave(Record("オート", 3)));
    ASSERT_TRUE(saves_->WriteSystemData(System()));

    Open();
    auto slot2 = saves_->ReadSlot(2);
    ASSERT_TRUE(slot2.Ok()) << slot2.error;
    EXPECT_EQ(*slot2.value, Record("二日目", 2, 4096));
    EXPECT_EQ(*saves_->ReadSlot(1).value, Record("一日目", 1));
    EXPECT_TRUE(saves_->HasAutoSave());
    EXPECT_EQ(*saves_->ReadAutoSave().value, Record("オート", 3));
    EXPECT_EQ(*saves_->ReadSystemData().value, System());
}

// Written as 7, 2, 5, then 2 again, with 5 deleted: the list must hold 2 and 7, sorted by slot
// number and not by write order. Slot 2 shows day 12, from its second write.
TEST_F(SaveManagerTest, SlotsListInOrderAndAWriteReplacesTheSlot) {
    ASSERT_TRUE(saves_->WriteSlot(7, Record("七", 7)));
    ASSERT_TRUE(saves_->WriteSlot(2, Record("二", 2)));
    ASSERT_TRUE(saves_->WriteSlot(5, Record("五", 5)));
    ASSERT_TRUE(saves_->WriteSlot(2, Record("二の二", 12)));
    ASSERT_TRUE(saves_->DeleteSlot(5));

    auto list = saves_->ListSlots();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].slot, 2);
    EXPECT_EQ(list[0].title, "二の二");
    EXPECT_EQ(list[0].savedAt, engine::DateTime::FromParts(2026, 12, 12, 21, 30, 0));
    EXPECT_EQ(list[0].status, SaveStatus::Ok);
    EXPECT_EQ(list[1].slot, 7);
    EXPECT_EQ(list[1].title, "七");
    EXPECT_EQ(saves_->ReadSlot(5).status, SaveStatus::Empty);
    EXPECT_EQ(saves_->ReadSlot(2).value->label, "*Day12");
}

// A slot's picture lives and goes with its record: replaced, dropped by a write without one,
// deleted with the slot, and a row whose bytes do not fit its size reads as no picture.
TEST_F(SaveManagerTest, ASlotKeepsItsThumbnailWithItsRecordOnly) {
    // Each picture is 24 pixels of one shade, 96 bytes with alpha and 72 without. Different shades
    // make a picture from the wrong slot or an earlier write show up in the comparison.
    auto picture = [](uint8_t shade) {
        std::vector<uint8_t> rgba(4 * 6 * 4, shade);
        return *SaveThumbnail::FromRgba(4, 6, rgba);
    };
    const SaveThumbnail first = picture(10), second = picture(20), third = picture(30);
    ASSERT_TRUE(saves_->WriteSlot(2, Record("二", 2), &first));
    ASSERT_TRUE(saves_->WriteSlot(3, Record("三", 3), &third));
    ASSERT_TRUE(saves_->WriteSlot(2, Record("二の二", 12), &second));
    Open();
    ASSERT_TRUE(saves_->ReadThumbnail(2));
    EXPECT_EQ(*saves_->ReadThumbnail(2), second);
    EXPECT_EQ(saves_->ReadThumbnail(2)->Rgb().size(), 4u * 6u * 3u) << "stored without alpha";
    EXPECT_EQ(*saves_->ReadThumbnail(3), third);
    EXPECT_FALSE(saves_->ReadThumbnail(1));

    ASSERT_TRUE(saves_->WriteSlot(2, Record("二の三", 13)));
    EXPECT_FALSE(saves_->ReadThumbnail(2)) << "the old picture would show another scene";
    ASSERT_TRUE(saves_->DeleteSlot(3));
    EXPECT_FALSE(saves_->ReadThumbnail(3));

    ASSERT_TRUE(saves_->WriteSlot(4, Record("四", 4), &first));
    // At width 1000 a single row of RGB takes 3000 bytes, while the whole picture has 72, so size
    // and data can no longer agree.
    engine::Statement spoil =
        db_->Prepare("UPDATE save_thumbnails SET width = 1000 WHERE kind = 'slot' AND slot = 4");
    ASSERT_TRUE(spoil.Run());
    engine::LogCapture log;
    EXPECT_FALSE(saves_->ReadThumbnail(4));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(saves_->ReadSlot(4).Ok()) << "the record itself still loads";
}

TEST_F(SaveManagerTest, TheAutoSaveIsDescribedLikeASlot) {
    EXPECT_FALSE(saves_->AutoSaveInfo());
    ASSERT_TRUE(saves_->WriteAutoSave(Record("オート", 3)));
    auto info = saves_->AutoSaveInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, SaveStatus::Ok);
    EXPECT_EQ(info->title, "オート");
    EXPECT_EQ(info->savedAt, engine::DateTime::FromParts(2026, 12, 3, 21, 30, 0));
    EXPECT_TRUE(saves_->ListSlots().empty()) << "the auto-save is not a numbered slot";
}

TEST_F(SaveManagerTest, RefreshTakesThePresentStateFromTheProvider) {
    {
        // With no provider set, a refresh fails and logs one error. The block ends the capture
        // before the refreshes that should succeed.
        engine::LogCapture log;
        EXPECT_FALSE(saves_->RefreshAutoSave());
        EXPECT_EQ(log.ErrorCount(), 1u);
    }
    int day = 1;
    // The lambda holds day by reference, so each refresh must call it again: after day becomes 9
    // the auto-save has label "*Day9" and rowOffset 27, not the values from the first call.
    saves_->SetAutoSaveProvider([&] { return Record("今", day); });
    ASSERT_TRUE(saves_->RefreshAutoSave());
    day = 9;
    ASSERT_TRUE(saves_->RefreshAutoSave());
    EXPECT_EQ(*saves_->ReadAutoSave().value, Record("今", 9));
}

// A record this build cannot read is refused on every read and stays stored byte for byte;
// the game's own writes of the auto-save and system data keep a copy before replacing it.
TEST_F(SaveManagerTest, UnreadableRecordsAreRefusedAndKept) {
    // Bytes 0 to 3 hold the kind, and byte 4 is the low byte of the version. The checksum is left
    // as it was, and the expected status is still UnsupportedVersion, not Damaged.
    auto newer = [](std::vector<uint8_t> b) {
        b[4] = 9;  // the version field
        return b;
    };
    auto damaged = [](std::vector<uint8_t> b) {
        b[b.size() / 2] ^= 0xFF;
        return b;
    };
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(std::vector<uint8_t>)> spoil;
        SaveStatus status;
    };
    for (const Case& c : std::vector<Case>{{"newer", newer, SaveStatus::UnsupportedVersion},
                                           {"damaged", damaged, SaveStatus::Damaged}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saves_->WriteSlot(3, Record("三", 3)));
        ASSERT_TRUE(saves_->WriteAutoSave(Record("オート", 4)));
        ASSERT_TRUE(saves_->WriteSystemData(System()));
        const auto slotBytes = c.spoil(StoredBytes(*db_, "slot", 3));
        const auto autoBytes = c.spoil(StoredBytes(*db_, "auto", 0));
        const auto systemBytes = c.spoil(StoredBytes(*db_, "system", 0));
        StoreBytes(*db_, "slot", 3, slotBytes);
        StoreBytes(*db_, "auto", 0, autoBytes);
        StoreBytes(*db_, "system", 0, systemBytes);
        // Measured again for each case, so copies kept during the first pass do not count towards
        // the second.
        const int refusedBefore = saves_->RefusedRecordCount();

        engine::LogCapture log;
        auto slot = saves_->ReadSlot(3);
        auto autoSave = saves_->ReadAutoSave();
        auto system = saves_->ReadSystemData();
        for (SaveStatus s : {slot.status, autoSave.status, system.status}) EXPECT_EQ(s, c.status);
        if (c.status == SaveStatus::UnsupportedVersion) {
            EXPECT_EQ(slot.version, 9u);
            EXPECT_EQ(system.version, 9u);
        }
        EXPECT_NE(slot.error.find("save slot 3"), std::string::npos) << slot.error;
        // Checked before ListSlots is called, so the three errors belong to the three reads above.
        EXPECT_EQ(log.ErrorCount(), 3u);
        auto list = saves_->ListSlots();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].status, c.status);
        EXPECT_EQ(list[0].title, "三") << "the title stored beside the record";

        Open();
        EXPECT_EQ(StoredBytes(*db_, "slot", 3), slotBytes);
        EXPECT_EQ(StoredBytes(*db_, "auto", 0), autoBytes);
        EXPECT_EQ(StoredBytes(*db_, "system", 0), systemBytes);
        // Presence does not depend on readability: an auto-save that cannot be decoded still
        // counts as there.
        EXPECT_TRUE(saves_->HasAutoSave());

        ASSERT_TRUE(saves_->WriteAutoSave(Record("新", 5)));
        ASSERT_TRUE(saves_->WriteSystemData(SystemSaveData{}));
        ASSERT_TRUE(saves_->WriteSlot(3, Record("上書き", 6)));
        EXPECT_EQ(*saves_->ReadAutoSave().value, Record("新", 5));
        EXPECT_EQ(*saves_->ReadSlot(3).value, Record("上書き", 6));
        EXPECT_EQ(saves_->RefusedRecordCount(), refusedBefore + 2)
            << "auto and system, not the slot";
        // The highest id comes first because, in the second pass, the table may also hold the
        // system copy kept in the first.
        engine::Statement st = db_->Prepare(
            "SELECT data FROM save_records_refused WHERE kind = 'system' ORDER BY id DESC");
        ASSERT_EQ(st.Step(), engine::StepResult::Row);
        auto kept = st.ColumnBlob(0);
        EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(kept.data()),
                                       reinterpret_cast<const uint8_t*>(kept.data()) + kept.size()),
                  systemBytes);
    }
}

// The first block leaves a database with three migration steps under the name "saves". Its two
// "SELECT 1" entries fill the places of steps already applied; the third is the one this build
// does not know.
TEST(SaveManagerSchemaTest, ADatabaseFromANewerBuildTurnsSavingOff) {
    test::TempFolder dir;
    {
        engine::Database db(dir / "novel.db");
        SaveManager saves(db);
        ASSERT_TRUE(saves.WriteSlot(1, Record("一", 1)));
        // A newer build added a step to the ones this build knows.
        ASSERT_TRUE(
            db.Migrate("saves", {"SELECT 1", "SELECT 1", "CREATE TABLE save_future (x INTEGER)"}));
    }
    // Started before the manager is constructed, so that errors logged while it opens the database
    // are caught too.
    engine::LogCapture log;
    engine::Database db(dir / "novel.db");
    SaveManager saves(db);
    EXPECT_FALSE(saves.Ready());
    // Slot 1 does hold a record, so the answer must be Unavailable and not Empty, which would tell
    // the player that nothing was saved.
    EXPECT_EQ(saves.ReadSlot(1).status, SaveStatus::Unavailable);
    EXPECT_FALSE(saves.WriteSlot(1, Record("二", 2)));
    EXPECT_FALSE(saves.WriteSystemData(System()));
    EXPECT_TRUE(saves.ListSlots().empty());
    EXPECT_GE(log.ErrorCount(), 1u);
}

}  // namespace
