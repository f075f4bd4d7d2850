/*
 * Sends lines through the log and compares what in-memory captures hold with what ends up in the
 * file. The two differ on purpose: captures keep each line, while the file folds a run of equal
 * lines into one line and a count.
 */
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/TempFolder.h"

namespace {

TEST(Log, LinesReachNestedCapturesAndTheLogFile) {
    test::TempFolder folder;
    auto file = folder.Path() / "novel.log";
    engine::Log::SetFile(file);
    // Captures nest: the outer one also receives the lines logged while the inner one is alive,
    // which makes three in all.
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::Log::Info("Load Avatar");
        engine::Log::Error("Prefabs/Dialog: ないです");
        EXPECT_EQ(inner.Lines().size(), 2u);
        EXPECT_EQ(inner.ErrorCount(), 1u);
    }
    engine::Log::Info("after");
    // Detaches the file before it is read back below.
    engine::Log::SetFile({});
    EXPECT_EQ(outer.Lines().size(), 3u);
    EXPECT_EQ(outer.Errors(), (std::vector<std::string>{"Prefabs/Dialog: ないです"}));

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[info] Load Avatar\n[error] Prefabs/Dialog: ないです\n[info] after\n");
}

TEST(Log, ARepeatedLineIsWrittenOnceWithACountAndEveryCaptureSeesEachOne) {
    test::TempFolder folder;
    auto file = folder.Path() / "novel.log";
    engine::Log::SetFile(file);
    engine::LogCapture capture;
    for (int i = 0; i < 600; ++i) engine::Log::Error("story.csv:3: going on next frame");
    engine::Log::Info("story.csv:3: going on next frame");  // another level: another line
    engine::Log::Info("after");
    engine::Log::Info("after");
    engine::Log::Info("once");
    engine::Log::Info("once");
    // A flush writes out the pending count and ends the run, so the next "once" is written as a
    // fresh line instead of being counted.
    engine::Log::Flush();
    engine::Log::Info("once");
    engine::Log::SetFile({});
    // 600 errors and 6 info lines; the 599 in the file is the 600 errors less the one written in
    // full.
    EXPECT_EQ(capture.Lines().size(), 606u);
    EXPECT_EQ(capture.ErrorCount(), 600u);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[error] story.csv:3: going on next frame\n"
              "[error] story.csv:3: going on next frame (repeated 599 more times)\n"
              "[info] story.csv:3: going on next frame\n"
              "[info] after\n"
              "[info] after (repeated 1 more time)\n"
              "[info] once\n"
              "[info] once (repeated 1 more time)\n"
              "[info] once\n");
}

}  // namespace
