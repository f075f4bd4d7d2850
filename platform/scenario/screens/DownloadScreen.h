#pragma once
// The engine's download screen: a progress bar and text from AssetFileManager::Progress, a
// close button, and a close event whose listeners the game replaces as a whole.
//
//   download.SetEngine(engine);          // the engine's asset files, whichever it has now
//   download.SetAssetFileManager(files); // or a manager of one's own, through a handle
//   download.OnClosed().RemoveAllListeners();
//   download.OnClosed().AddListener([&] { ... });
//   download.Open(&title);               // the close button goes Back() to the title
//
// The bar follows the bytes while every size is known, else the files done. With nothing
// to download (no manager, or the manager idle since the screen opened) it reads complete.
// The close event runs on every close, after the object is hidden. A manager that is gone
// (or an engine that has let go of its files) reads as none.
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

class ScenarioEngine;
class ScenarioUi;

class DownloadScreen : public ScreenView {
public:
    void SetAssetFileManager(engine::Handle<AssetFileManager> files) { files_ = files; }
    // Asked at each refresh; a manager set above comes first.
    void SetEngine(engine::Handle<ScenarioEngine> engine) { engine_ = engine; }
    // Null when there is none now.
    AssetFileManager* Files() const;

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
    engine::Handle<AssetFileManager> files_;
    engine::Handle<ScenarioEngine> engine_;
    engine::Handle<ScenarioUi> ui_;
    ScreenEvent closed_;
    bool shown_ = false;
    float shownProgress_ = 0.0f;
    bool shownComplete_ = false;
    bool bound_ = false;
};

}  // namespace scenario
