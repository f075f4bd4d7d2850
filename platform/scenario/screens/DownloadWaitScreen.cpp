/*
 * Adds a mode to the download screen in which Update closes it once nothing is pending.
 */
#include "platform/scenario/screens/DownloadWaitScreen.h"

#include "platform/engine/SceneObject.h"

namespace scenario {

void DownloadWaitScreen::Open(ScreenView* opener) {
    chapterMode_ = false;
    DownloadScreen::Open(opener);
}

void DownloadWaitScreen::OpenChapterDownload(ScreenView* opener) {
    // Set before the base Open, because OnOpenScreen reads it to show or hide the close button.
    chapterMode_ = true;
    DownloadScreen::Open(opener);
}

void DownloadWaitScreen::OnOpenScreen() {
    DownloadScreen::OnOpenScreen();
    if (auto* b = _btnClose.Get()) b->Owner().SetActive(!chapterMode_);
}

void DownloadWaitScreen::Update() {
    DownloadScreen::Update();
    if (IsOpen() && chapterMode_ && IsComplete()) Close();
}

}  // namespace scenario
