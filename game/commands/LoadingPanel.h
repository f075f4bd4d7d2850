#pragma once
// The loading screen's panel: a tip (title, text and picture from "TipsTbl{}") over a
// download area. "ShowLoading" shows it for a while between parts of the story.
//
//   panel.ShowOnlyTips("Stamina");            // that row of the table
//   panel.ShowOnlyTips(LoadingPanel::Random);  // any row, from the run's random source
//
// A name the table does not hold, or no table at all, leaves the texts and picture as they
// were (one error line for the missing table); the download area is hidden either way. The
// picture comes from the asset host ("Texture/Tips/<name>"); the image stays disabled until it
// arrives, and a picture asked for before an earlier one arrived wins over it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"

namespace scenario {
class ScenarioEngine;
}

namespace ADV {

class LoadingPanel : public engine::Component {
public:
    static constexpr std::string_view Random = "Random";
    static constexpr std::string_view TipsTable = "TipsTbl{}";

    scenario::ScenarioEngine* Engine();
    void ShowOnlyTips(std::string tipsName);

    engine::Handle<scenario::ScenarioEngine> engine;
    engine::Handle<engine::SceneObject> _tipsFrame;
    engine::Handle<engine::TextLabel> _textTipsTitle;
    engine::Handle<engine::TextLabel> _textTipsValue;
    engine::Handle<engine::Image> _imageTips;
    engine::Handle<engine::SceneObject> _downloadFrame;
    engine::Handle<engine::Slider> _loadingSlider;

private:
    void SetAvatar(engine::Image& image, const std::string& path);
    void HideDownloadFrame();

    uint64_t pictureRequest_ = 0;
};

}  // namespace ADV
