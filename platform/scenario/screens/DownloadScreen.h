#pragma once
// The engine's download screen: a progress bar and text from AssetFileManager::Progress, a
// close button, and a close event whose listeners the game replaces as a whole.
//
//   download.SetAssetFileManager(&files);
//   download.OnClosed().RemoveAllListeners();
//   download.OnClosed().AddListener([&] { ... });
//   download.Open(&title);               // the close button goes Back() to the title
//
// The bar follows the bytes while every size is known, else the files done. With nothing
// to download (no manager, or the manager idle since the screen opened) it reads complete.
// The close event runs on every close, after the object is hidden. The asset file manager
// must outlive the screen, or be unset first.
// Not supported: cancelling downloads, per-file progress.
#include <cstddef>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/assets/AssetFileManager.h"
#include "platform/scenario/screens/ScreenEvent.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class ScenarioUi;

class DownloadScreen : public ScreenView {
public:
    void SetAssetFileManager(AssetFileManager* files) { files_ = files; }
    AssetFileManager* Files() const { return files_; }

    // 0..1.
    float Progress() const;
    // No load is queued or running.
    bool IsComplete() const;
    ScreenEvent& OnClosed() { return closed_; }
    // Writes the progress into the widgets (Update does it while open).
    virtual void Refresh();

    engine::Handle<engine::Slider> _progressBar;
    engine::Handle<engine::TextLabel> _textProgress;
    engine::Handle<engine::Button> _btnClose;

protected:
    void Update() override;
    void OnOpenScreen() override;
    void OnCloseScreen() override { closed_.Invoke(); }

private:
    AssetFileManager* files_ = nullptr;
    engine::Handle<ScenarioUi> ui_;
    ScreenEvent closed_;
    bool shown_ = false;
    float shownProgress_ = 0.0f;
    bool shownComplete_ = false;
    bool bound_ = false;
};

}  // namespace scenario
