/*
 * Plays short numbered stories through a real engine and checks what the chat log lists after
 * them. ChatLogStory boots the story, hangs the log on a content object that already has a
 * heading, and taps once per page, since an entry appears when its page ends. The tests then
 * compare the texts under the heading with the log's own list. They cover the cap, the speaker,
 * pages without text, leaving the story and a missing template.
 */
#include "game/chapters/SampleChatLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/chapters/SampleChatLogItem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/TextLabel.h"
#include "platform/engine/World.h"
#include "scenario/ScenarioEngineFixture.h"

namespace {

// A story of `pages` numbered pages, played with a log whose list holds a heading and the
// entries.
struct ChatLogStory {
    engine::VirtualHost host;
    engine::LogCapture log;
    test::GameTypes types;
    scenario::ScenarioEngine* engine = nullptr;
    engine::SceneObject* content = nullptr;
    SampleChatLog* chatLog = nullptr;
    // Play reads this while setting up the log, so a test must clear it before calling Play.
    bool withTemplate = true;

    void Tap() {
        host.GetWorld().GetInput().FeedTap({0, 0});
        host.Step(2);
    }
    // Builds a label row, the numbered pages and a closing line, then taps once for each numbered
    // page. With 3 pages, three taps end ページ1 to ページ3 and おわり is left on screen, not yet ended and
    // so not in the log.
    void Play(int pages, int maxLog) {
        std::vector<test::StoryRow> rows = {{"*Start"}};
        for (int i = 1; i <= pages; ++i)
            rows.push_back(test::Says("Akari", "ページ" + std::to_string(i)));
        rows.push_back(test::Line("おわり"));
        engine::World& world = host.GetWorld();
        engine = &world.CreateObject("ScenarioEngine").AddComponent<scenario::ScenarioEngine>();
        // The loop below counts on one tap per page, so the text must not be left typing itself
        // out when the tap comes.
        engine->Page().SetTextSpeed(0.0f);
        engine->Boot({test::StorySheet(rows)}, {}, {});
        for (const std::string& e : engine->BootErrors()) ADD_FAILURE() << e;
        content = &world.CreateObject("Content");
        // An object the log did not create: it must stay first and survive every trim and clear.
        // Shown skips it by index.
        content->CreateChild("Heading");
        chatLog = &world.CreateObject("ChatLog").AddComponent<SampleChatLog>();
        if (withTemplate) chatLog->itemPrefab = ItemTemplate();
        chatLog->targetRoot = content;
        chatLog->maxLog = maxLog;
        engine->StartGame("Start");
        host.Step();
        for (int i = 0; i < pages; ++i) Tap();
    }
    // Parses a small entry template whose two fields refer to its children by name. On a parse
    // error the test is marked failed and null is returned.
    std::shared_ptr<const engine::Template> ItemTemplate() {
        std::string error;
        auto item = engine::Template::Parse(
            R"({"name": "Item", "components": [{"type": "SampleChatLogItem",
                "fields": {"text": "Text", "characterName": "Name"}}],
                "children": [{"name": "Text", "components": [{"type": "TextLabel"}]},
                             {"name": "Name", "components": [{"type": "TextLabel"}]}]})",
            "Item.json", types.registry, error);
        EXPECT_TRUE(item) << error;
        return item;
    }
    // The texts under the list after its heading, top to bottom.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        const auto& children = content->Children();
        for (size_t i = 1; i < children.size(); ++i) {
            const engine::SceneObject& entry = *children[i];
            // A removed entry can remain among the children until a later frame, so those being
            // destroyed or inactive are not counted as shown.
            if (entry.IsDestroying() || !entry.ActiveSelf()) continue;
            const auto* item = entry.GetComponent<SampleChatLogItem>();
            // An entry without its item or label yields "?", so it breaks the comparison instead
            // of dropping out unnoticed.
            texts.push_back(item && item->text ? item->text->Text() : "?");
        }
        return texts;
    }
};

TEST(SampleChatLog, KeepsTheNewestPagesFirstUpToItsCap) {
    struct Case {
        int pages;
        int maxLog;
        std::vector<std::string> shown;
    };
    // With 11 pages and a cap of 10, ページ1 is the one dropped. Caps of 0 and -5 behave like 1: the
    // newest entry is still kept.
    const std::vector<Case> cases = {
        {11,
         10,
         {"ページ11", "ページ10", "ページ9", "ページ8", "ページ7", "ページ6", "ページ5", "ページ4",
          "ページ3", "ページ2"}},
        {3, 10, {"ページ3", "ページ2", "ページ1"}},
        {3, 1, {"ページ3"}},
        {3, 0, {"ページ3"}},
        {3, -5, {"ページ3"}},
    };
    for (const Case& c : cases) {
        ChatLogStory t;
        t.Play(c.pages, c.maxLog);
        SCOPED_TRACE("pages " + std::to_string(c.pages) + ", maxLog " + std::to_string(c.maxLog));
        EXPECT_EQ(t.Shown(), c.shown);
        EXPECT_EQ(t.chatLog->logs.size(), c.shown.size());
        // The heading stays on top, and the removed entries are gone from the list.
        EXPECT_EQ(t.content->Children().front()->Name(), "Heading");
        // The extra one is the heading; with 3 pages and a cap of 1 the list has two children.
        EXPECT_EQ(t.content->Children().size(), c.shown.size() + 1);
        EXPECT_TRUE(t.log.Errors().empty());
    }
}

TEST(SampleChatLog, EntriesShowTheSpeakerOfTheirPage) {
    ChatLogStory t;
    t.Play(1, 10);
    ASSERT_EQ(t.chatLog->logs.size(), 1u);
    const auto* item = t.chatLog->logs[0]->GetComponent<SampleChatLogItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->characterName->Text(), "Akari");
    EXPECT_EQ(item->data.text, "ページ1");
}

TEST(SampleChatLog, APageWithoutTextAddsNothing) {
    ChatLogStory t;
    t.Play(1, 10);
    ASSERT_EQ(t.Shown(), (std::vector<std::string>{"ページ1"}));
    // The backlog has an entry, but the page that ends has none.
    scenario::ScenarioPage& page = t.engine->Page();
    // Begins and ends an empty page by hand. The newest backlog entry is still ページ1, so a log that
    // copied it at each page end would now show it twice.
    page.Begin("", "", "", t.engine->Now());
    page.End();
    t.host.Step();
    EXPECT_EQ(t.Shown(), (std::vector<std::string>{"ページ1"}));
    EXPECT_TRUE(t.log.Errors().empty());
}

TEST(SampleChatLog, ANewGameOrALoadedPlaceEmptiesTheLog) {
    struct Case {
        const char* what;
        std::function<void(scenario::ScenarioEngine&)> leave;
    };
    const std::vector<Case> cases = {
        {"a new game", [](scenario::ScenarioEngine& e) { e.StartGame("Start"); }},
        {"a save loaded", [](scenario::ScenarioEngine& e) { e.ResumeAt(e.CurrentPlace()); }},
        {"back to the title", [](scenario::ScenarioEngine& e) { e.LeaveStory(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChatLogStory t;
        t.Play(3, 10);
        ASSERT_EQ(t.Shown().size(), 3u);
        c.leave(*t.engine);
        // Checked before any frame runs: the log must be empty as soon as the call returns. The
        // objects themselves are given one step to leave the list.
        EXPECT_TRUE(t.Shown().empty());
        EXPECT_TRUE(t.chatLog->logs.empty());
        t.host.Step();
        EXPECT_EQ(t.content->Children().size(), 1u) << "only the heading is left";
        if (t.engine->IsPlaying()) {
            // The story played on from there logs anew.
            t.Tap();
            // Just the count is compared, because the page that ends differs: ページ1 after a new
            // game, おわり after resuming at the current place.
            EXPECT_EQ(t.Shown().size(), 1u);
        }
    }
}

TEST(SampleChatLog, WithoutItsTemplateItSaysSoOncePerPage) {
    ChatLogStory t;
    t.withTemplate = false;
    t.Play(2, 10);
    EXPECT_TRUE(t.Shown().empty());
    // Two pages ended, so two errors. The message names both fields although targetRoot is set
    // here.
    EXPECT_EQ(t.log.Errors(), (std::vector<std::string>{"itemPrefab or targetRoot is null",
                                                        "itemPrefab or targetRoot is null"}));
}

}  // namespace
