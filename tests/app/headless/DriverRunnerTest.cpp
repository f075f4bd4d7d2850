/*
 * Plays scripts on a small fixture game that starts at a fixed virtual time, and checks the
 * status, Failure() and the transcript. Run() parses and plays a script: 0 means it held, 1 that a
 * step failed, 2 that the data folder cannot be played, 3 that a save did not reach its folder.
 * Runners in one test share saves_, so a second runner stands for a new process on the same saves.
 * Services are filled before a run through a World of the test's own, and the last tests compare
 * runs that use the same random seed.
 */
#include "app/headless/DriverRunner.h"

#include <gtest/gtest.h>

#include "app/TinyGame.h"
#include "engine/FaultyVfs.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/headless/DriverStepRegistry.h"
#include "engine/TempFolder.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/services/Services.h"

namespace app {
namespace {

using test::kTiny;
// Fixed so that stamps can be compared as text: a run begins at "[2026-12-23 09:00:00]", and a
// restart of 3600 seconds leads to 10:00:00.
const engine::DateTime kStart = engine::DateTime::FromParts(2026, 12, 23, 9, 0, 0);

// Runs scripts on the fixture game, each on the same save folder, transcripts kept.
class DriverRunnerTest : public ::testing::Test {
protected:
    // Each call gives a fresh set of options on the same save folder, which a test may change
    // before it makes its runner. The transcript is kept because Has() and All() read it after the
    // run.
    DriverOptions Options() {
        DriverOptions options;
        options.game.dataFolder = kTiny;
        options.game.saveFolder = saves_.Path();
        options.start = kStart;
        options.printTranscript = false;
        options.keepTranscript = true;
        return options;
    }
    // Returns the runner's status, or -1 when the text does not parse, a value that none of the
    // tests expects. The script's name is fixed, so failures begin with "t.script:" and the line.
    int Run(const std::string& text, DriverRunner& runner) {
        std::string error;
        auto script = DriverScript::Parse(text, "t.script", &error);
        EXPECT_TRUE(script) << error;
        return script ? runner.Run(*script) : -1;
    }
    // Looks for a part of a line, stamp included. A negative check therefore needs a part that
    // cannot turn up in another line.
    static bool Has(const DriverRunner& runner, std::string_view part) {
        const auto& lines = runner.GetTranscript().Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }
    static std::string All(const DriverRunner& runner) {
        std::string text;
        for (const std::string& line : runner.GetTranscript().Lines()) text += line + "\n";
        return text;
    }

    // Googletest builds a new fixture for each test, so saves pass between the runners of one test
    // but not from one test to the next.
    test::TempFolder saves_;
};

TEST_F(DriverRunnerTest, PlaysFromTheTitleToTheEndThroughThePointer) {
    DriverRunner runner(Options());
    // The typed name has six characters and five stay. The waits give the game time to show the
    // next text or choice before a step looks for it.
    int status =
        Run("expect-text はじめから\n"
            "type NameField さくらみおり\n"
            "expect-text さくらみお\n"
            "expect-no-text さくらみおり\n"  // the field's limit holds for typing
            "tap はじめから\n"
            "wait 1\n"
            "expect-text 春の朝だった。\n"
            "touch\n"
            "wait 0.5\n"
            "tap 左の道\n"
            "wait 1\n"
            "expect Day 2\n"
            "touch\n"
            "wait 1\n"
            "touch\n"
            "wait 1\n"
            "expect Cleared true\n",
            runner);
    ASSERT_EQ(status, 0) << runner.Failure() << "\n" << All(runner);
    // The loop checks that each line is there, not their order. The first entry carries the stamp
    // as well, which shows that the run began at kStart.
    for (const char* line :
         {"[2026-12-23 09:00:00] screen opened: TitleScreen", "screen closed: TitleScreen",
          "screen opened: MainGameScreen", "> tap はじめから", "text: 春の朝だった。",
          "selection: [左の道] [右の道]", "chosen: 左の道 → Left", "param: Day = 2",
          "text: 左へ行った。", "jump: End", "param: Cleared = true", "scenario ended"})
        EXPECT_TRUE(Has(runner, line)) << line << "\n" << All(runner);
    // Only the chosen road may be played; the other road's text would mean that both branches ran.
    EXPECT_FALSE(Has(runner, "右へ行った。"));
}

// One step that reads correctly but fails when it runs.
struct Failing {
    const char* script;
    const char* message;  // a part of Failure()
};

TEST_F(DriverRunnerTest, FailingStepsStopTheRunWithStatusOneNamingTheLine) {
    // The taps show that a choice must be clear and reachable: two buttons with the same text are
    // refused rather than the first one taken, and a button under a cover is not pressed, since
    // the pointer hits the cover. The values quoted for Day and Mood are those the game has before
    // any step changes them.
    const Failing cases[] = {
        {"tap いいえ",
         "no visible button or choice says 'いいえ'; visible: [はじめから] "
         "Ui/TitleScreen/BtnStart"},
        {"tap 同じ", "2 buttons match; visible:"},
        {"tap かくれた", "did not reach Ui/TitleScreen/BtnHidden; Ui/TitleScreen/Cover took it"},
        {"tap-path Ui/TitleScreen/Cover", "the object has no Button"},
        {"tap-path Ui/Nowhere", "no active object there"},
        {"type Nowhere x", "no visible input field"},
        {"expect Day 5", "expect Day '5': it is '1'"},
        {"expect Mood 0.75", "it is '0.5'"},
        {"expect Nope 1", "expect Nope: no such parameter"},
        {"set Day many", "'many' is not a value of 'Day' (integer)"},
        {"set Nope 1", "set: no parameter 'Nope'"},
        {"expect-text いいえ", "expect-text 'いいえ': visible texts: "},
        {"expect-no-text はじめ", "expect-no-text 'はじめ': visible texts: 'はじめから'"},
        {"expect-notification 1 in 5", "wanted in 5 min; none is pending"},
        {"expect-event opened", "no such event was logged"},
        {"start Nowhere", "start: no label 'Nowhere'"},
        {"jump Nowhere", "jump: no label 'Nowhere'"},
    };
    for (const Failing& c : cases) {
        DriverRunner runner(Options());
        int status = Run(std::string("echo first\n") + c.script + "\necho never\n", runner);
        EXPECT_EQ(status, 1) << c.script;
        // rfind with position 0 looks only at the start of the string, so this is a check of the
        // prefix.
        EXPECT_EQ(runner.Failure().rfind("t.script:2: ", 0), 0u) << runner.Failure();
        EXPECT_NE(runner.Failure().find(c.message), std::string::npos)
            << c.script << " → " << runner.Failure();
        EXPECT_TRUE(Has(runner, "FAILED t.script:2: ")) << c.script;
        EXPECT_FALSE(Has(runner, "never")) << c.script;
    }
}

TEST_F(DriverRunnerTest, JumpKeepsTheStateAndStartResetsItBothSkippingTheTitle) {
    DriverRunner runner(Options());
    // Day is set to 5 and is still 5 after jump, while start puts it back to 1. Neither step needs
    // the title's button, and the title's text is gone after the jump.
    int status =
        Run("set Day 5\n"
            "jump End\n"
            "wait 1\n"
            "expect-text おしまい。\n"
            "expect-no-text はじめから\n"
            "expect Day 5\n"
            "start Start\n"
            "wait 1\n"
            "expect-text 春の朝だった。\n"
            "expect Day 1\n",
            runner);
    EXPECT_EQ(status, 0) << runner.Failure() << "\n" << All(runner);
    EXPECT_TRUE(Has(runner, "screen closed: TitleScreen"));
}

TEST_F(DriverRunnerTest, ParametersAreSetAndReadByTheirTypes) {
    DriverRunner runner(Options());
    // Each value is set and read back in one frame of mind per type: TRUE is accepted and equals
    // true, and the name needs quotes because a bare space would split it into two values.
    int status =
        Run("set Day 7\nexpect Day 7\n"
            "set Mood 0.25\nexpect Mood 0.25\n"
            "set Cleared TRUE\nexpect Cleared true\n"
            "set Name \"さくら みお\"\nexpect Name \"さくら みお\"\n",
            runner);
    EXPECT_EQ(status, 0) << runner.Failure();
    EXPECT_TRUE(Has(runner, "param: Name = さくら みお"));
}

TEST_F(DriverRunnerTest, RestartKeepsTheSavesAndMovesTheWallClock) {
    {
        // The block destroys this runner before the next one opens the same folder.
        DriverRunner runner(Options());
        int status =
            Run("start Start\n"
                "set Cleared true\n"
                "set Day 3\n"
                "restart 3600\n"
                "expect-text はじめから\n"
                "expect Cleared true\n"  // system data survives the process
                "expect Day 1\n",        // the per-save value waits for a load
                runner);
        EXPECT_EQ(status, 0) << runner.Failure() << "\n" << All(runner);
        // The script has no wait before the restart, so the clock goes from 09:00:00 straight to
        // 10:00:00. The second check is the stricter one: the title must open at that very second.
        EXPECT_TRUE(Has(runner, "[2026-12-23 10:00:0")) << All(runner);
        EXPECT_TRUE(Has(runner, "[2026-12-23 10:00:00] screen opened: TitleScreen")) << All(runner);
    }
    // A new run on the same folder is a new process: the system data is still there.
    DriverRunner again(Options());
    EXPECT_EQ(Run("expect Cleared true\n", again), 0) << again.Failure();
}

TEST_F(DriverRunnerTest, ASaveThatFailsIsToldToThePlayerAndMakesTheRunStatusThree) {
    {
        // Leaves a good save behind, so that the next runner has something to load while its
        // writes are refused.
        DriverRunner runner(Options());
        ASSERT_EQ(Run("start Start\nset Cleared true\n", runner), 0) << runner.Failure();
    }
    engine::LogCapture log;
    test::FaultyVfs vfs;
    // Switched on only after the first run has saved. Reading still works, as the step "expect
    // Cleared true" shows.
    vfs.diskFull = true;
    {
        DriverRunner runner(Options());
        // The pause writes the system data; the disk refuses it.
        EXPECT_EQ(Run("expect Cleared true\npause 1\npause 1\n", runner), 3) << All(runner);
        EXPECT_NE(runner.Failure().find("did not reach the save folder"), std::string::npos)
            << runner.Failure();
        // Two pauses give two chances to save, but the dialog may appear in the transcript only
        // once.
        const auto& lines = runner.GetTranscript().Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("dialog: データを保存できませんでした") !=
                                           std::string::npos;
                                }),
                  1)
            << "told once, not at every failed save\n"
            << All(runner);
        // Shows that the run really met the refused writes; without it the status could have come
        // from another cause.
        EXPECT_GT(vfs.refusedWrites, 0);
    }
    // With room on the disk again, the earlier value is still read and the pause saves with status
    // 0, so the refused writes did not harm the old data.
    vfs.diskFull = false;
    DriverRunner again(Options());
    EXPECT_EQ(Run("expect Cleared true\npause 1\n", again), 0) << again.Failure();
}

TEST_F(DriverRunnerTest, ADamagedSaveFileIsSalvagedAndThePlayerToldOnce) {
    {
        // The pause makes the run write its data, so that there is a file to damage.
        DriverRunner runner(Options());
        ASSERT_EQ(Run("start Start\nset Cleared true\npause 1\n", runner), 0) << runner.Failure();
    }
    const std::filesystem::path db = saves_.Path() / "novel.db";
    {
        // Overwrites bytes 8192 to 12287 and leaves those before them alone. Opening for reading
        // and writing keeps the old content, where writing alone would empty the file. The block
        // closes the stream before the runner opens the file.
        std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(2 * 4096);
        for (int i = 0; i < 4096; ++i) file.put(static_cast<char>(i * 37 + 11));
    }
    engine::LogCapture log;
    DriverRunner runner(Options());
    // The message is the dialog's text; `expect-dialog` knows the game's dialogs only.
    int status =
        Run("expect-text 読み取れたデータを復元しました\n"
            "expect-text 復元したもの：オートセーブ\n"
            "expect-text 失われたもの：\n"
            "tap OK\n"
            "restart\n"
            "expect-no-text 復元\n",
            runner);
    EXPECT_EQ(status, 0) << runner.Failure() << "\n" << All(runner);
    const auto& lines = runner.GetTranscript().Lines();
    // The count covers the restart too: once the player has tapped OK, the second start finds
    // nothing more to tell.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("dialog: セーブデータの一部が壊れていた") !=
                                       std::string::npos;
                            }),
              1)
        << All(runner);
    // The damaged file is kept beside the new one. Only the start of its name is fixed, so the
    // folder is searched for it.
    bool moved = false;
    for (const auto& e : std::filesystem::directory_iterator(saves_.Path()))
        moved = moved || e.path().filename().string().starts_with("novel.db.broken-");
    EXPECT_TRUE(moved);
}

TEST_F(DriverRunnerTest, ScriptedServicesAnswerOnTheVirtualClock) {
    DriverRunner runner(Options());
    {
        // What the game would have done before the script's checks; at the run's start time.
        engine::VirtualWallClock clock(kStart);
        // This World shares the run's start time, so the delay of 30 * 60 seconds falls due at
        // 09:30. What is scheduled and logged goes into the runner's own services and is still
        // there when the block has taken the World down.
        engine::World world(&clock);
        engine::Installed<services::LocalNotifications> notes(world, runner.Notifications());
        engine::Installed<services::Analytics> events(world, runner.Events());
        services::Services::Notifications().Schedule(7, "べるな", "会いに来てね", 30 * 60);
        services::Services::Events().LogEvent("gacha", {{"item", "Cloth01"}, {"cost", "300"}});
    }
    // Wait, pause and restart all move the clock the notification is measured by: 30 minutes less
    // 10, 5 and 14 leave 1, which the wanted 0.9 still accepts, and a further 60 seconds make it
    // due and no longer pending. The event steps show that a check may name none, some or all of
    // the logged parameters.
    int status =
        Run("expect-notification 7 in 30\n"
            "wait 600\n"
            "expect-notification 7 in 20\n"
            "pause 300\n"
            "expect-notification 7 in 15\n"
            "restart 840\n"
            "expect-notification 7 in 0.9\n"
            "wait 60\n"
            "expect-notification 7 none\n"
            "expect-event gacha\n"
            "expect-event gacha item=Cloth01\n"
            "expect-event gacha item=Cloth01 cost=300\n"
            "ad reward\nad interstitial failed\n",
            runner);
    EXPECT_EQ(status, 0) << runner.Failure() << "\n" << All(runner);
    // No advert is shown during the script, so the outcome queued by "ad reward" is still waiting.
    EXPECT_EQ(runner.AdOutcomes().Queued(services::AdKind::Rewarded), 1u);
    EXPECT_TRUE(Has(runner, "ad queued: interstitial → failed"));

    DriverRunner other(Options());
    {
        // No clock is given here, since only events are logged and the check does not look at
        // their time.
        engine::World world;
        engine::Installed<services::Analytics> events(world, other.Events());
        services::Services::Events().LogEvent("gacha", {{"item", "Cloth01"}, {"cost", "300"}});
    }
    EXPECT_EQ(Run("expect-event gacha item=Cloth02\n", other), 1);
    // The message lists parameters by key, cost before item, although they were logged the other
    // way round.
    EXPECT_NE(other.Failure().find("logged only: gacha cost=300 item=Cloth01"), std::string::npos)
        << other.Failure();
}

TEST_F(DriverRunnerTest, ScreenshotWritesAPngOrFails) {
    DriverRunner runner(Options());
    // One before and one after a restart: the second World is drawn, not the first's leftovers.
    std::string before = (saves_ / "title.png").string(), after = (saves_ / "again.png").string();
    // The paths are quoted so that a space in the temporary folder's name would not split them.
    ASSERT_EQ(Run("screenshot \"" + before + "\"\nrestart\nscreenshot \"" + after + "\"\n", runner),
              0)
        << runner.Failure();
    for (const std::string& shot : {before, after}) {
        std::ifstream file(shot, std::ios::binary);
        // Zeroed first, so a missing or short file leaves bytes that cannot match. The eight bytes
        // are the signature that every PNG file starts with, read in binary mode because they
        // contain line ends.
        char signature[8] = {};
        file.read(signature, sizeof signature);
        EXPECT_EQ(std::string(signature, 8), "\x89PNG\r\n\x1a\n") << shot;
    }

    // The folder in the path does not exist, so the step fails like any other, with status 1.
    DriverRunner failing(Options());
    EXPECT_EQ(Run("screenshot " + (saves_ / "no/such/folder/x.png").string() + "\n", failing), 1);
    EXPECT_NE(failing.Failure().find("could not be written"), std::string::npos)
        << failing.Failure();
}

// The script itself is fine. Status 2 tells a game that cannot start from a step that failed.
TEST_F(DriverRunnerTest, ADataFolderThatCannotPlayIsStatusTwo) {
    DriverOptions options = Options();
    options.game.dataFolder = saves_ / "missing";
    DriverRunner runner(options);
    EXPECT_EQ(Run("touch\n", runner), 2);
    EXPECT_NE(runner.Failure().find("does not exist"), std::string::npos) << runner.Failure();
}

// The run's seed: given, its draws repeat (a restart continues them); not given, the
// transcript names the one drawn.
TEST_F(DriverRunnerTest, TheSeedRepeatsTheGamesDrawsAndAnUnseededRunNamesItsOwn) {
    // A copy, so the draw step is known to this test alone.
    DriverStepRegistry steps = DriverStepRegistry::App();
    steps.Add({.name = "draw",
               .minWords = 0,
               .maxWords = 0,
               .usage = "draw",
               .check = {},
               .run = [](DriverStepContext& context, const DriverStep&) {
                   // Writes the number to the transcript, the one place where the test can read it
                   // after the run.
                   context.out.Write("draw " + std::to_string(engine::Random::Current().Next()));
                   return DriverStepResult{};
               }});
    // Plays two draws, a restart and a third draw on a new runner, and returns the three written
    // numbers as text. When asked, it also hands back the first transcript line, which names the
    // seed. It parses for itself because Run() does not take a registry.
    auto draws = [&](std::optional<uint64_t> seed, std::string* first = nullptr) {
        DriverOptions options = Options();
        options.game.seed = seed;
        DriverRunner runner(options);
        std::string error;
        auto script =
            DriverScript::Parse("draw\ndraw\nrestart\ndraw\n", "t.script", &error, &steps);
        EXPECT_TRUE(script) << error;
        EXPECT_EQ(runner.Run(*script), 0) << runner.Failure();
        std::vector<std::string> out;
        // Steps are written to the transcript too, with "> " before them, so the bracket in "]
        // draw " picks the drawn numbers and passes over the step's own line.
        for (const std::string& line : runner.GetTranscript().Lines())
            if (line.find("] draw ") != std::string::npos)
                out.push_back(line.substr(line.find("draw ")));
        if (first) *first = runner.GetTranscript().Lines().front();
        EXPECT_EQ(out.size(), 3u);
        return out;
    };
    std::string named;
    const std::vector<std::string> seeded = draws(5, &named);
    EXPECT_NE(named.find("random seed 5"), std::string::npos) << named;
    EXPECT_EQ(draws(5), seeded);
    EXPECT_NE(draws(6), seeded);
    // A set drops duplicates, so the sizes agree only when the three draws differ. Had the restart
    // begun the seed again, the third would equal the first and the set would hold two.
    EXPECT_EQ(seeded.size(), std::set<std::string>(seeded.begin(), seeded.end()).size())
        << "the restart continues the run's draws rather than starting them again";

    const std::vector<std::string> unseeded = draws(std::nullopt, &named);
    // "random seed " is 12 characters long, so the number starts at + 12; stoull stops at the
    // first character that is not a digit and ignores the rest of the line.
    const size_t at = named.find("random seed ");
    ASSERT_NE(at, std::string::npos) << named;
    EXPECT_NE(named.find("(drawn; --seed"), std::string::npos) << named;
    const uint64_t drawn = std::stoull(named.substr(at + 12));
    EXPECT_EQ(draws(drawn), unseeded) << "the named seed repeats the run";
}

TEST_F(DriverRunnerTest, RandomWalkReportsLabelsAndErrorsAndIsReplayedBySeed) {
    // Makes one walk on a new runner and returns its status with the whole transcript, so that two
    // walks can be compared word for word.
    auto walk = [&](uint64_t seed, RandomWalkReport& report) {
        DriverRunner runner(Options());
        int status = runner.RandomWalk(40, seed, &report);
        return std::make_pair(status, All(runner));
    };
    // Each seed is walked twice, and the transcript, the labels reached and the steps with errors
    // must agree.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        RandomWalkReport first, second;
        auto [status, log] = walk(seed, first);
        auto [againStatus, againLog] = walk(seed, second);
        EXPECT_EQ(log, againLog) << "seed " << seed;
        EXPECT_EQ(first.reached, second.reached);
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(first.errors.size(), second.errors.size());
        for (size_t i = 0; i < first.errors.size(); ++i)
            EXPECT_EQ(first.errors[i].step, second.errors[i].step);

        EXPECT_NE(std::find(first.reached.begin(), first.reached.end(), "Start"),
                  first.reached.end());
        // A label has to be listed once as reached or once as unreached, not both and not neither.
        for (const char* label : {"Start", "Left", "Right", "End"}) {
            bool reached = std::count(first.reached.begin(), first.reached.end(), label) == 1;
            bool unreached = std::count(first.unreached.begin(), first.unreached.end(), label) == 1;
            EXPECT_NE(reached, unreached) << label;
        }
        // Only the right road logs errors, each after the step that chose it.
        bool right = std::count(first.reached.begin(), first.reached.end(), "Right") == 1;
        EXPECT_EQ(!first.errors.empty(), right) << "seed " << seed;
        // A walk has no script step that could fail; here status 1 comes from the errors logged on
        // the right road.
        EXPECT_EQ(status, right ? 1 : 0);
        for (const auto& fault : first.errors) {
            EXPECT_GE(fault.step, 1);
            EXPECT_NE(fault.line.find("Nope"), std::string::npos) << fault.line;
        }
    }
}

}  // namespace
}  // namespace app
