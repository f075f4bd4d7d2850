/*
 * Runs the short loading sequence: one chapter, then the missing-file log, the download and the
 * wait screen, whose closing triggers the jump. A refused chapter stops it before any of those
 * later steps.
 */
#include "game/chapters/SampleChapter0.h"

#include "platform/scenario/screens/MainGameScreen.h"

void SampleChapter0::RegisterType(engine::ComponentRegistry& registry) {
    auto type = registry.Register<SampleChapter0>("SampleChapter0");
    AddFields(type);
}

engine::Routine SampleChapter0::LoadChaptersAsync(int chapterIndex) {
    auto joined = std::make_shared<bool>(false);
    co_await LoadChapter(chapterIndex, joined);
    if (!*joined) co_return;
    // The engine rebuilt the graphic layers with the chapter's as it joined.
    LogMissingFiles();
    DownloadInUse();
    const std::string label = startLabel[static_cast<size_t>(chapterIndex)];
    // The close callback can run after this loader is gone, so it holds a handle and its own copy
    // of the label.
    OpenLoadWait([self = engine::Handle<SampleChapter0>(this), label] {
        if (SampleChapter0* loader = self.Get())
            if (scenario::MainGameScreen* game = loader->mainGame.Get()) game->JumpTo(label);
    });
}
