/*
 * Feeds small story sheets to the command parser and checks the resulting script: which commands
 * it holds, how blocks and labels are linked, and which errors are listed. Custom factories sit in
 * a registry shared by all parsers, each tied to an owner component in the fixture's world, so
 * they go when that world does. Expected line numbers start at 2 for the first row given. Errors
 * found while rows are built come in row order, then blocks left open at the sheet's end, then
 * labels that could not be resolved.
 */
#include "platform/scenario/commands/CommandParser.h"

#include <gtest/gtest.h>

#include "platform/engine/VirtualHost.h"
#include "platform/scenario/commands/CommandIf.h"
#include "platform/scenario/commands/CommandJump.h"
#include "platform/scenario/commands/CommandSelection.h"
#include "platform/scenario/commands/CommandText.h"
#include "platform/scenario/commands/CommandWaitCustom.h"
#include "scenario/ScenarioSheetBuilder.h"

using namespace scenario;

namespace {

// Has no behaviour; its lifetime is what matters, since a factory is dropped when its owner is
// destroyed.
class FactoryOwner : public engine::Component {};

// Built by the test factories: remembers who built it and what it replaced.
class TaggedCommand : public ScenarioCommand {
public:
    TaggedCommand(const CommandRow& row, std::string tag, std::string replaced,
                  std::vector<std::string> extra = {})
        : ScenarioCommand(row),
          tag(std::move(tag)),
          replaced(std::move(replaced)),
          extra_(std::move(extra)) {}
    // Empty because these tests parse scripts and do not run them.
    void DoCommand(ScenarioEngine&) override {}
    // Ids of further commands the parser is to place right after this one.
    std::vector<std::string> ExtraCommandIds() const override { return extra_; }
    std::string tag;
    // What `TagOf` gave for the command found in the slot: an earlier factory's tag, "stock" or
    // "(none)".
    std::string replaced;

private:
    std::vector<std::string> extra_;
};

// Tells three states of the slot apart: nothing built yet, built by a test factory, or built by
// the parser's own commands.
std::string TagOf(const ScenarioCommand* c) {
    if (!c) return "(none)";
    if (auto* t = dynamic_cast<const TaggedCommand*>(c)) return t->tag;
    return "stock";
}

// A factory that builds a TaggedCommand for `names`, recording what it found in `command`.
CustomCommandFactory Tagging(std::string tag, std::vector<std::string> names,
                             std::vector<std::string>* calls = nullptr) {
    // Captures by copy, since the factory is called long after this function returns. `calls` is
    // copied as a pointer, so the vector behind it must outlive every parse that uses the factory.
    return [=](const std::string& name, const CommandRow& row, const SettingSheets&,
               std::unique_ptr<ScenarioCommand>& command) {
        // Logged before the name check, so the log also shows calls for names this factory does
        // not build.
        if (calls) calls->push_back(tag + ":" + name + ":" + TagOf(command.get()));
        // Returning without touching `command` leaves the earlier result in place.
        if (std::find(names.begin(), names.end(), name) == names.end()) return;
        // `TagOf` reads the old command before the assignment destroys it; the new one keeps only
        // its tag.
        command = std::make_unique<TaggedCommand>(row, tag, TagOf(command.get()));
    };
}

struct ParserFixture : ::testing::Test {
    engine::VirtualHost host;
    SettingSheets settings;

    FactoryOwner& Owner(const std::string& name) {
        // Each call makes a new object, so every registration gets an owner that can be destroyed
        // alone.
        return host.GetWorld().CreateObject(name).AddComponent<FactoryOwner>();
    }
    ScenarioScript Parse(const std::vector<test::StoryRow>& rows) {
        // The sheet is gone when this returns, yet tests go on reading rows through the script, so
        // a script must not point into its sheet.
        Sheet sheet = test::StorySheet(rows);
        return CommandParser(settings).Parse({&sheet});
    }
};

TEST_F(ParserFixture, FactoriesRunInOrderEachSeeingWhatTheEarlierStored) {
    // The registry is shared between tests, and a leftover factory would change the calls and
    // errors expected below.
    ASSERT_EQ(CommandParser::CustomCommandFactoryCount(), 0u) << "a factory outlived its test";
    std::vector<std::string> calls;
    CommandParser::AppendCustomCommandFactory(Owner("A"), Tagging("A", {"Foo", "Jump"}, &calls));
    CommandParser::AppendCustomCommandFactory(Owner("B"), Tagging("B", {"Foo"}, &calls));

    ScenarioScript script = Parse({{"Foo"}, {"Jump", "*End"}, {"*End"}, {"Bar"}});

    // For "Foo", A finds an empty slot and B finds A's command. For "Jump" the stock command is
    // already there, A replaces it, and B logs A's but leaves it. The label row reaches no
    // factory, while "Bar" reaches both and stays empty.
    EXPECT_EQ(calls, (std::vector<std::string>{"A:Foo:(none)", "B:Foo:A", "A:Jump:stock",
                                               "B:Jump:A", "A:Bar:(none)", "B:Bar:(none)"}));
    // Stops the test here if the two commands read below are missing.
    ASSERT_GE(script.Size(), 2u);
    auto& foo = dynamic_cast<TaggedCommand&>(script.At(0));
    EXPECT_EQ(foo.tag, "B");
    EXPECT_EQ(foo.replaced, "A");
    // A factory overrides a stock command; names nobody knows are reported and skipped.
    EXPECT_EQ(dynamic_cast<TaggedCommand&>(script.At(1)).replaced, "stock");
    EXPECT_EQ(script.Errors(),
              (std::vector<std::string>{"sheets/story.csv:5: unknown command 'Bar'"}));
}

TEST_F(ParserFixture, AFactoryWhoseOwnerIsDestroyedIsDropped) {
    FactoryOwner& a = Owner("A");
    CommandParser::AppendCustomCommandFactory(a, Tagging("A", {"Foo"}));
    CommandParser::AppendCustomCommandFactory(Owner("B"), Tagging("B", {"Baz"}));
    EXPECT_EQ(CommandParser::CustomCommandFactoryCount(), 2u);

    host.GetWorld().Destroy(a.Owner());
    // The count is read after a step, which lets the destruction take effect.
    host.Step();

    EXPECT_EQ(CommandParser::CustomCommandFactoryCount(), 1u);
    ScenarioScript script = Parse({{"Foo"}, {"Baz"}});
    EXPECT_EQ(script.Errors(),
              (std::vector<std::string>{"sheets/story.csv:2: unknown command 'Foo'"}));
    // "Foo" left no command behind, so "Baz" is at index 0.
    EXPECT_EQ(TagOf(&script.At(0)), "B");
}

TEST_F(ParserFixture, WaitCustomIsPlacedAfterACommandThatAsksForIt) {
    CommandParser::AppendCustomCommandFactory(
        Owner("A"), [](const std::string& name, const CommandRow& row, const SettingSheets&,
                       std::unique_ptr<ScenarioCommand>& command) {
            if (name == "Hold")
                command = std::make_unique<TaggedCommand>(row, "A", "",
                                                          std::vector<std::string>{"WaitCustom"});
            if (name == "Odd")
                command =
                    std::make_unique<TaggedCommand>(row, "A", "", std::vector<std::string>{"Nap"});
        });
    ScenarioScript script = Parse({{"Hold"}, test::Line("次"), {"Odd"}});
    ASSERT_EQ(script.Size(), 5u);  // Hold, WaitCustom, text, Odd, the sheet's end
    EXPECT_NE(dynamic_cast<CommandWaitCustom*>(&script.At(1)), nullptr);
    EXPECT_EQ(script.At(1).Row().Line(), 2);
    EXPECT_NE(dynamic_cast<CommandText*>(&script.At(2)), nullptr);
    // Only the unknown extra id is refused; "Odd" itself stays in the script, as the count of five
    // shows.
    EXPECT_EQ(script.Errors(),
              (std::vector<std::string>{"sheets/story.csv:4: unknown extra command id 'Nap'"}));
}

// Registrations a game might give its own commands; static, as the tables are.
constexpr CommandRegistration kOpens{.name = "Wenn", .block = CommandBlock::Opens};
constexpr CommandRegistration kCloses{.name = "Ende", .block = CommandBlock::Closes};
constexpr CommandRegistration kChoice{.name = "Wahl", .block = CommandBlock::Choice};
// Asks for a wait step through the registration, where "Hold" above asked through its extra ids.
constexpr CommandRegistration kHolds{.name = "Halt", .waitsForTrigger = true};
// Claims a block role but is put on a `TaggedCommand`, which is no `CommandIf`, to provoke the
// class error.
constexpr CommandRegistration kWrongClass{.name = "Falsch", .block = CommandBlock::Opens};

TEST_F(ParserFixture, BlocksChoicesAndTheWaitFollowTheRegistrationNotTheName) {
    CommandParser::AppendCustomCommandFactory(
        Owner("A"), [](const std::string& name, const CommandRow& row, const SettingSheets&,
                       std::unique_ptr<ScenarioCommand>& command) {
            auto stamped = [&](std::unique_ptr<ScenarioCommand> made,
                               const CommandRegistration* registration) {
                // The registration is set before the command goes into the slot, so the parser
                // finds it there when the factory returns. With null the command keeps what its
                // constructor gave it.
                if (registration) made->SetRegistration(*registration);
                command = std::move(made);
            };
            if (name == "Wenn")
                stamped(std::make_unique<CommandIf>(row, CommandIf::Kind::If), &kOpens);
            if (name == "Ende")
                stamped(std::make_unique<CommandIf>(row, CommandIf::Kind::EndIf), &kCloses);
            if (name == "Wahl") stamped(std::make_unique<CommandSelection>(row), &kChoice);
            if (name == "Halt") stamped(std::make_unique<TaggedCommand>(row, "A", ""), &kHolds);
            if (name == "Falsch")
                stamped(std::make_unique<TaggedCommand>(row, "A", ""), &kWrongClass);
            // Named If but registered as nothing: it opens no block.
            if (name == "If") stamped(std::make_unique<TaggedCommand>(row, "A", ""), nullptr);
        });
    ScenarioScript script = Parse({
        {"Wenn", "true"},                          // 2
        test::Line("中"),                          // 3
        {"Ende"},                                  // 4
        {"Wahl", "*X", "", "", "", "", "", "一"},  // 5
        {"Wahl", "*X", "", "", "", "", "", "二"},  // 6
        {"Halt"},                                  // 7
        {"If", "true"},                            // 8
        {"EndIf"},                                 // 9
        {"Falsch"},                                // 10
        {"*X"},                                    // 11
    });
    EXPECT_EQ(script.Errors(),
              (std::vector<std::string>{
                  "sheets/story.csv:9: EndIf without If",
                  "sheets/story.csv:10: command 'Falsch' is registered with a block role its "
                  "class does not take (not a CommandIf or CommandSelection)",
              }));
    // Nine rows give a command, the label gives none, and the wait step and the end make eleven.
    // The "EndIf" and "Falsch" rows therefore keep their places despite their errors.
    ASSERT_EQ(script.Size(), 11u);  // the rows, the wait step after Halt, the sheet's end
    // The block is linked: a true "Wenn" goes on inside, a false one would go past "Ende".
    std::vector<size_t> next;
    script.At(0).NextCommands(script, 0, next);
    // Index 1 is the text inside the block; index 3 is the first choice, just past "Ende" at index
    // 2.
    EXPECT_EQ(next, (std::vector<size_t>{1, 3}));
    // One set of two choices: only its last row shows them.
    EXPECT_FALSE(dynamic_cast<CommandSelection&>(script.At(3)).ShowsChoices());
    EXPECT_TRUE(dynamic_cast<CommandSelection&>(script.At(4)).ShowsChoices());
    EXPECT_TRUE(script.At(5).WaitsForTrigger());
    EXPECT_NE(dynamic_cast<CommandWaitCustom*>(&script.At(6)), nullptr);
    EXPECT_EQ(script.At(6).Row().Line(), 7);
}

TEST_F(ParserFixture, LabelsCommentsEmptyRowsTextAndCharacterLines) {
    std::vector<std::string> settingErrors;
    // Must come before `Parse`, which looks up speaking names in these settings.
    settings.ReadCharacters(
        Sheet("Character", "sheets/Character.csv", {"Label", "Pattern", "FileName", "DisplayName"},
              {SheetRow{2, {"Akari", "", "", "あかり"}}}),
        settingErrors);
    ScenarioScript script = Parse({
        {"*Start"},
        {"// 冒頭"},
        {},
        {"", "", "", "", "", "", "", ""},
        test::Line("春の朝。"),
        test::Says("Akari", "おはよう！"),
        test::Says("Stranger", "誰？"),
        {"*End"},
    });
    // The streamed message is evaluated only on failure, so `front()` is not called on an empty
    // list.
    EXPECT_TRUE(script.Errors().empty()) << script.Errors().front();
    // The label, the comment, the empty row and the row of blank cells give no command; three text
    // lines and the sheet's end remain.
    ASSERT_EQ(script.Size(), 4u);
    // A label stands for the index of the next command. "Start" is 0 even though a comment and two
    // empty rows lie between, and "End", with nothing after it, falls on the sheet's end at 3.
    EXPECT_EQ(script.FindLabel("Start"), 0u);
    EXPECT_EQ(script.FindLabel("End"), 3u);  // the sheet's own end
    auto& akari = dynamic_cast<CommandText&>(script.At(1));
    EXPECT_EQ(akari.CharacterLabel(), "Akari");
    // The name shown comes from the DisplayName column, while the label stays the key.
    EXPECT_EQ(akari.NameText(), "あかり");
    // An unknown character still speaks under its label; lint reports it.
    EXPECT_EQ(dynamic_cast<CommandText&>(script.At(2)).NameText(), "Stranger");
}

TEST_F(ParserFixture, SheetErrorsAreReportedAndTheRestStillBuilds) {
    ScenarioScript script = Parse({
        {"Jump", "*Nowhere"},                                 // 2
        {"*Twice"},                                           // 3
        {"*Twice"},                                           // 4
        {"Wait", "soon"},                                     // 5
        {"EndIf"},                                            // 6
        {"Else"},                                             // 7
        {"If", "Money >"},                                    // 8
        {"If", "true"},                                       // 9
        {"Else"},                                             // 10
        {"ElseIf", "false"},                                  // 11
        {"If", "false"},                                      // 12
        {"EndIf"},                                            // 13
        {"Selection", "*Ghost", "", "", "", "", "", "行く"},  // 14
        test::Line("残り"),                                   // 15
    });
    EXPECT_EQ(
        script.Errors(),
        (std::vector<std::string>{
            "sheets/story.csv:4: label 'Twice' is defined twice (first at sheets/story.csv:3)",
            "sheets/story.csv:5: Arg1: 'soon' is not a number",
            "sheets/story.csv:6: EndIf without If",
            "sheets/story.csv:7: Else without If",
            "sheets/story.csv:8: Arg1: column 8: expected a value, found the end",
            "sheets/story.csv:11: ElseIf after Else",
            "sheets/story.csv:8: If is not closed by EndIf",
            "sheets/story.csv:9: If is not closed by EndIf",
            "sheets/story.csv:2: unknown label 'Nowhere'",
            "sheets/story.csv:14: unknown label 'Ghost'",
        }));
    EXPECT_NE(dynamic_cast<CommandText*>(&script.At(script.Size() - 2)), nullptr);
}

TEST_F(ParserFixture, LabelsAreSharedAcrossSheetsAndEachSheetEndsOnItsOwn) {
    Sheet one = test::StorySheet({{"Jump", "*Two"}}, "one");
    Sheet two = test::StorySheet({{"*Two"}, test::Line("二")}, "two");
    // The jump in the first sheet names a label of the second, so labels can be resolved only once
    // every sheet has been read.
    ScenarioScript script = CommandParser(settings).Parse({&one, &two});
    EXPECT_TRUE(script.Errors().empty());
    EXPECT_EQ(script.Size(), 4u);  // Jump, end of one, text, end of two
    // Index 0 is the jump and 1 the end of the first sheet, so the label falls on the text at 2.
    EXPECT_EQ(script.FindLabel("Two"), 2u);
    // The end step belongs to its own sheet's file, which shows that the first sheet does not run
    // on into the second.
    EXPECT_EQ(script.At(1).Row().File(), "sheets/one.csv");
}

}  // namespace

namespace {

TEST_F(ParserFixture, AnIfThatCannotBeReadStillOpensItsBlockAndNeverHolds) {
    ScenarioScript script = Parse({
        {"If", "Money >"},      // 2
        test::Line("多い"),     // 3
        {"ElseIf", "Money <"},  // 4
        test::Line("少ない"),   // 5
        {"Else"},               // 6
        test::Line("ない"),     // 7
        {"EndIf"},              // 8
    });
    // Just the two conditions are reported. An "ElseIf" or "EndIf" without "If" would appear here
    // if the unreadable "If" had opened no block.
    EXPECT_EQ(script.Errors(),
              (std::vector<std::string>{
                  "sheets/story.csv:2: Arg1: column 8: expected a value, found the end",
                  "sheets/story.csv:4: Arg1: column 8: expected a value, found the end"}));
    ASSERT_EQ(script.Size(), 8u);  // the rows and the sheet's end
    // Linked as a readable one: the If leads into its body or to each branch.
    std::vector<size_t> next;
    script.At(0).NextCommands(script, 0, next);
    // These are the first commands of the three bodies, not the "ElseIf" at 2 or the "Else" at 4.
    // As there is an "Else", no way leads straight past "EndIf"; the block without one in the
    // registration test does list that exit.
    EXPECT_EQ(next, (std::vector<size_t>{1, 3, 5}));
}

TEST_F(ParserFixture, UnknownNamesAreReportedWithTheClosestKnownOne) {
    // No factory is registered for either name. Announced and reserved names serve here as
    // candidates for the suggestion.
    CommandParser::AnnounceCommandNames(Owner("Game"), {"CheckStamina"});
    CommandParser::ReserveCommandNames(Owner("Later"), {"ShowDialog"});
    ScenarioScript script = Parse({
        {"CheckStamna"},   // 2: a game command's name
        {"Jmup", "*End"},  // 3: a stock one
        {"ShowDialg"},     // 4: a reserved one
        {"Jump", "*Edn"},  // 5: a label
        {"Dance"},         // 6: nothing near
        {"*End"},
    });
    EXPECT_EQ(script.Errors(),
              (std::vector<std::string>{
                  "sheets/story.csv:2: unknown command 'CheckStamna'; did you mean 'CheckStamina'?",
                  "sheets/story.csv:3: unknown command 'Jmup'; did you mean 'Jump'?",
                  "sheets/story.csv:4: unknown command 'ShowDialg'; did you mean 'ShowDialog'?",
                  "sheets/story.csv:6: unknown command 'Dance'",
                  "sheets/story.csv:5: unknown label 'Edn'; did you mean 'End'?"}));
}

}  // namespace
