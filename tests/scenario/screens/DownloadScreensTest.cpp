// The download screens over real downloads from the local asset host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Slider.h"
#include "platform/scenario/screens/DownloadWaitScreen.h"
#include "scenario/AssetFixture.h"

using namespace scenario;

namespace {

// Drives a DownloadWaitScreen by hand over a file manager that fetches from the fixture's host.
// Each test puts files on the host, gives the screen the manager, starts the loads and only then
// opens the screen, so there is something to wait for. Progress is read both from the screen and
// from the slider it moves.
class DownloadScreensTest : public test::AssetFixture {
protected:
    DownloadScreensTest() {
        engine::SceneObject& object = world.GetWorld().CreateObject("DownloadWaitScreen");
        // The object stays inactive while its parts are put together, and the bar is assigned
        // before a test opens the screen.
        object.SetActive(false);
        bar_ = &object.CreateChild("Bar").AddComponent<engine::Slider>();
        wait_ = &object.AddComponent<DownloadWaitScreen>();
        wait_->_progressBar = bar_;
    }

    // Both point at components of objects in the fixture's world; nothing here deletes them.
    DownloadWaitScreen* wait_;
    engine::Slider* bar_;
};

TEST_F(DownloadScreensTest, ChapterModeWaitsForEveryFileThenClosesOnce) {
    const std::vector<std::string> names = {"Texture/a.png", "Texture/b.png", "Texture/c.png"};
    for (size_t i = 0; i < names.size(); ++i)
        host.Put(Path(names[i]), test::MakePng(64, 64, static_cast<uint32_t>(i)));
    auto files = MakeManager();
    wait_->SetAssetFileManager(files.get());
    int completions = 0;
    for (const std::string& name : names)
        files->Load(files->File(Url(name)), [&](AssetFile&) { ++completions; });

    int closed = 0;
    wait_->OpenChapterDownload();
    wait_->OnClosed().AddListener([&] { ++closed; });
    EXPECT_FALSE(wait_->IsComplete());
    EXPECT_LT(wait_->Progress(), 1.0f);

    float last = 0.0f;
    // The checks in the predicate run on every poll, so they cover the whole course of the
    // download and not just its end.
    ASSERT_TRUE(RunUntil([&] {
        // Never closed while a file is still on its way, and the bar never goes back.
        if (!wait_->IsOpen()) {
            EXPECT_EQ(files->PendingCount(), 0u);
        }
        EXPECT_GE(bar_->Value(), last);
        last = bar_->Value();
        return !wait_->IsOpen();
    }));
    // Further steps after the close give a second close event the chance to show up in the count.
    world.Step(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(completions, 3);
    EXPECT_FLOAT_EQ(bar_->Value(), 1.0f);
}

TEST_F(DownloadScreensTest, AManagerThatIsGoneReadsAsNothingToDownload) {
    host.Put(Path("Texture/a.png"), test::MakePng(64, 64, 1));
    auto files = MakeManager();
    wait_->SetAssetFileManager(files.get());
    files->Load(files->File(Url("Texture/a.png")), [](AssetFile&) {});
    wait_->Open();
    ASSERT_FALSE(wait_->IsComplete());

    // The manager is destroyed with the screen still open, so the screen must notice by itself:
    // Files() has to turn null and not dangle.
    files.reset();  // nobody tells the screen
    EXPECT_EQ(wait_->Files(), nullptr);
    EXPECT_TRUE(wait_->IsComplete());
    world.Step();  // the open screen refreshes from what it holds
    EXPECT_FLOAT_EQ(bar_->Value(), 1.0f);
}

}  // namespace
