#pragma once
// The engine's download-wait screen: the download screen with a chapter-download mode in
// which it closes by itself once every queued load has finished, raising the close event
// (the chapter loaders open the main game from there).
//
//   title.Close();
//   wait.OpenChapterDownload();
//   wait.OnClosed().RemoveAllListeners();
//   wait.OnClosed().AddListener([&] { mainGame.JumpTo(label); });
//
// It never closes during the call that opens it, only at a later Update, so listeners added
// right after opening are the ones that run. In chapter mode the close button is hidden;
// opened plainly it behaves as the download screen.
// Not supported: a timeout (failed files go to the load-error handler and are retried).
#include "platform/scenario/screens/DownloadScreen.h"

namespace scenario {

class DownloadWaitScreen : public DownloadScreen {
public:
    void Open(ScreenView* opener = nullptr) override;
    void OpenChapterDownload(ScreenView* opener = nullptr);
    bool IsChapterDownload() const { return chapterMode_; }

protected:
    void Update() override;
    void OnOpenScreen() override;

private:
    bool chapterMode_ = false;
};

}  // namespace scenario
