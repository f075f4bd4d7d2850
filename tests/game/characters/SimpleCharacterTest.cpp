// The simple avatar and the profile card on the demo's data: the part paths its answers give,
// that it shows all at once or not at all, and the profile drawn from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/DemoFolderFixture.h"
#include "game/characters/SimpleProfilePanel.h"
#include "game/characters/VelnaSimpleCharacter.h"
#include "platform/engine/Image.h"
#include "platform/engine/TextLabel.h"

namespace {

using Strings = std::vector<std::string>;

class SimpleCharacterTest : public test::DemoFolderFixture {
protected:
    // Makes a new card in the host's world on each call. It has not run a frame yet, so a test
    // steps the host before it reads anything from the card.
    engine::SceneObject& Card() {
        auto card = resources.Load("Prefabs/SimpleProfileCard");
        EXPECT_TRUE(card);
        return card->Instantiate(host.GetWorld());
    }
    // Writes one row of the answer table, row 7 being "AnswerTbl[7].Answer". The avatar uses the
    // answers when it composes, so they are set before the card is made.
    void Answer(int row, int value) {
        ASSERT_TRUE(
            engine->Params().SetInt("AnswerTbl[" + std::to_string(row) + "].Answer", value));
    }
    // Looks only below Card/Avatar, so pictures elsewhere on the card do not enter the counts.
    std::vector<engine::Image*> Images(engine::SceneObject& card) {
        return card.Find("Card/Avatar")->GetComponentsInChildren<engine::Image>();
    }
    int Shown(engine::SceneObject& card) {
        int shown = 0;
        for (engine::Image* image : Images(card)) shown += image->Enabled() ? 1 : 0;
        return shown;
    }
};

TEST_F(SimpleCharacterTest, TheAnswersGiveThePartPathsWithAnswerTwoAsTheFrontHair) {
    // Each row gets its own number as the answer, so the digits in a path name the rows it was
    // built from. Simple_hair_b_001003 comes from rows 1 and 3, Simple_hair_f_001002 from 1 and 2,
    // and Simple_Eye004005 from 4 and 5. The clothes use row 6 behind a fixed 000.
    for (int row = 1; row <= 9; ++row) Answer(row, row);
    engine::SceneObject& card = Card();
    host.Step();
    auto* avatar = card.GetComponentInChildren<ADV::VelnaSimpleCharacter>();
    ASSERT_TRUE(avatar && avatar->IsLoaded());
    EXPECT_EQ(avatar->LayerPaths(),
              (Strings{"HairBack/Simple_hair_b_001003", "HairFront/Simple_hair_f_001002",
                       "Body/Simple_Body008", "Eye/Simple_Eye004005", "Brows/Simple_Brows009",
                       "Mouth/Simple_Mouth007", "Cloth/Simple_Cloth000006"}));
    EXPECT_TRUE(log.Contains("Load Avatar"));
}

// The demo's answers (all 1) have pictures; a mouth of 7 has none on the host.
TEST_F(SimpleCharacterTest, TheAvatarShowsWhenItsLastPartArrivesAndNotBefore) {
    struct Case {
        int mouth;
        int shown;
    };
    // With mouth 1 all seven parts arrive and show. With mouth 7 one picture cannot load, and the
    // six that did stay hidden too.
    for (const Case& c : std::vector<Case>{{1, 7}, {7, 0}}) {
        SCOPED_TRACE("mouth " + std::to_string(c.mouth));
        Answer(7, c.mouth);
        engine::SceneObject& card = Card();
        host.Step();
        // Read after one frame, with the loads still running; waiting for them first would miss
        // this state.
        EXPECT_EQ(Shown(card), 0) << "nothing shows while the parts load";
        WaitForAssetLoads();
        EXPECT_EQ(Shown(card), c.shown);
        // Having a sprite and being shown are separate. In the failing round the six loaded parts
        // already hold their sprites though their images are disabled, and just the mouth has
        // none.
        for (engine::Image* image : Images(card))
            EXPECT_EQ(image->GetSprite() != nullptr,
                      c.shown > 0 || image->Owner().Name() != "Mouth");
        // Removes the card before the next round, so that each round works with a fresh avatar.
        host.GetWorld().Destroy(card);
    }
}

TEST_F(SimpleCharacterTest, LoadAvatarComposesOnceAndExpressionOnlyLogs) {
    engine::SceneObject& card = Card();
    host.Step();
    auto* avatar = card.GetComponentInChildren<ADV::VelnaSimpleCharacter>();
    ASSERT_TRUE(avatar);
    WaitForAssetLoads();
    const size_t files = engine->Files()->Files().size();
    // The first composition has written "Load Avatar" already; clearing the log makes the check
    // below speak of the second call alone.
    log.Clear();
    // Row 1 is part of both hair paths, so a second composition would ask for new files and the
    // file count would rise.
    Answer(1, 2);
    avatar->LoadAvatar();
    avatar->Expression("Smile");
    EXPECT_FALSE(log.Contains("Load Avatar"));
    EXPECT_TRUE(log.Contains("表情変更:Smile"));
    EXPECT_EQ(engine->Files()->Files().size(), files) << "no new picture asked for";
    EXPECT_EQ(Shown(card), 7);
}

TEST_F(SimpleCharacterTest, WithOneRowEachTheProfileIsRowOneLastNameFirst) {
    for (const char* count :
         {"MaxLastNameCount", "MaxFirstNameCount", "MaxHobbyCount", "MaxPersonalityCount"})
        ASSERT_TRUE(engine->Params().SetInt(count, 1));
    // With a count of 1 each draw can only give row one, so repeated runs must agree. A draw
    // reaching row 0 or row 2 would have five chances to show itself.
    for (int run = 0; run < 5; ++run) {
        engine::SceneObject& card = Card();
        host.Step();
        EXPECT_EQ(card.Find("Card/Name")->GetComponent<engine::TextLabel>()->Text(), "桜井 ひより");
        EXPECT_EQ(card.Find("Card/Hobby/Value")->GetComponent<engine::TextLabel>()->Text(),
                  "お菓子づくり");
        EXPECT_EQ(card.Find("Card/Personality/Type")->GetComponent<engine::TextLabel>()->Text(),
                  "おっとり");
        EXPECT_EQ(card.Find("Card/Personality/Details")->GetComponent<engine::TextLabel>()->Text(),
                  "マイペースで、話すとほっとする人。");
        host.GetWorld().Destroy(card);
    }
}

TEST_F(SimpleCharacterTest, TheProfileDrawsEveryRowAndSkipsATableWithoutRows) {
    Strings names;
    // If the draws are even, a given row out of three is absent from 60 runs with a chance of
    // (2/3)^60, about 3 in 10^11, so a failure here means a row that cannot be drawn.
    for (int run = 0; run < 60; ++run) {
        engine::SceneObject& card = Card();
        host.Step();
        names.push_back(card.Find("Card/Name")->GetComponent<engine::TextLabel>()->Text());
        host.GetWorld().Destroy(card);
    }
    // Every row of both name tables comes up, and nothing outside them (row 0, or past the end).
    for (const char* last : {"桜井 ", "月島 ", "花守 "})
        EXPECT_TRUE(std::ranges::any_of(names, [&](const std::string& n) {
            return n.starts_with(last);
        })) << last;
    for (const char* first : {" ひより", " しずく", " こはる"})
        EXPECT_TRUE(std::ranges::any_of(names, [&](const std::string& n) {
            return n.ends_with(first);
        })) << first;
    for (const std::string& name : names) {
        // A space at either end would mean that one half of the name came out empty.
        EXPECT_FALSE(name.starts_with(" ")) << name;
        EXPECT_FALSE(name.ends_with(" ")) << name;
    }

    // A count of 0 leaves that one label empty and notes it in the log, while the rest of the
    // profile is still drawn.
    ASSERT_TRUE(engine->Params().SetInt("MaxHobbyCount", 0));
    engine::SceneObject& card = Card();
    host.Step();
    EXPECT_EQ(card.Find("Card/Hobby/Value")->GetComponent<engine::TextLabel>()->Text(), "");
    EXPECT_FALSE(card.Find("Card/Name")->GetComponent<engine::TextLabel>()->Text().empty());
    EXPECT_TRUE(log.Contains("MaxHobbyCount is 0"));
}

}  // namespace
