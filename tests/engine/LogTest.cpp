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
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::Log::Info("Load Avatar");
        engine::Log::Error("Prefabs/Dialog: ないです");
        EXPECT_EQ(inner.Lines().size(), 2u);
        EXPECT_EQ(inner.ErrorCount(), 1u);
    }
    engine::Log::Info("after");
    engine::Log::SetFile({});
    EXPECT_EQ(outer.Lines().size(), 3u);
    EXPECT_EQ(outer.Errors(), (std::vector<std::string>{"Prefabs/Dialog: ないです"}));

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[info] Load Avatar\n[error] Prefabs/Dialog: ないです\n[info] after\n");
}

}  // namespace
