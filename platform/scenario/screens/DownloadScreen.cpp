/*
 * Shows how far an asset file manager has got with its loads, in a slider and a label. Opening the
 * screen, and then every Update while it is open, leads to Refresh, which asks Progress and
 * IsComplete. Both go through Files, so the manager is looked up anew on each call and may change
 * or vanish between two frames.
 */
#include "platform/scenario/screens/DownloadScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/TextFormat.h"
#include "platform/engine/World.h"
#include "platform/rx/Rx.h"
#include "platform/scenario/runtime/ScenarioEngine.h"
#include "platform/scenario/screens/ScenarioUi.h"

namespace scenario {

AssetFileManager* DownloadScreen::Files() const {
    if (AssetFileManager* files = files_.Get()) return files;
    ScenarioEngine* engine = engine_.Get();
    return engine ? engine->Files() : nullptr;
}

float DownloadScreen::Progress() const {
    AssetFileManager* files = Files();
    if (!files || files->PendingCount() == 0) return 1.0f;
    const AssetFileManager::DownloadProgress p = files->Progress();
    double fraction = 0.0;
    // 300 of 1200 known bytes give 0.25; with a size unknown, 3 of 4 files done give 0.75. When
    // neither total is positive the fraction stays 0, so pending loads show an empty bar.
    if (p.totalKnown && p.bytesTotal > 0)
        fraction = static_cast<double>(p.bytesReceived) / static_cast<double>(p.bytesTotal);
    else if (p.filesTotal > 0)
        fraction = static_cast<double>(p.filesDone) / static_cast<double>(p.filesTotal);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

bool DownloadScreen::IsComplete() const {
    AssetFileManager* files = Files();
    return !files || files->PendingCount() == 0;
}

void DownloadScreen::OnOpenScreen() {
    // Subscribes once, as a second subscription would call Back twice per click. _btnClose must be
    // set before the first open, since bound_ is set even without a button.
    if (!bound_) {
        bound_ = true;
        if (auto* b = _btnClose.Get())
            b->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
    }
    shown_ = false;  // the widgets may have been changed while closed
    Refresh();
}

void DownloadScreen::Update() {
    if (IsOpen()) Refresh();
}

void DownloadScreen::Refresh() {
    const float progress = Progress();
    // Compared separately from the progress: should the fraction reach 1 with a load still
    // pending, the label must still change when that load ends.
    const bool complete = IsComplete();
    // Runs every frame while open: touch the widgets only when something moved.
    if (shown_ && progress == shownProgress_ && complete == shownComplete_) return;
    shown_ = true;
    shownProgress_ = progress;
    shownComplete_ = complete;
    if (auto* bar = _progressBar.Get()) {
        bar->SetRange(0.0f, 1.0f);
        bar->SetValue(progress);
    }
    if (auto* label = _textProgress.Get()) {
        if (!ui_) ui_ = ScenarioUi::Find(GetWorld());
        LocalizedTexts fallback;
        const LocalizedTexts& texts = ui_ ? ui_->Texts() : fallback;
        // Rounded down, so 0.996 reads 99% and 100% is not shown early.
        label->SetText(complete
                           ? texts.Get("DownloadComplete")
                           : engine::TextFormat::Format(
                                 "{0} {1}%", {texts.Get("Downloading"),
                                              static_cast<int>(std::floor(progress * 100.0f))}));
    }
}

}  // namespace scenario
