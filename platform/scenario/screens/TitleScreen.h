#pragma once
// The engine's stock title screen: start, continue, load, config and gallery buttons. Each
// closes the title and opens the screen it leads to; load, config and gallery return to the
// title with Back().
//
//   title._startLabel = "Start";
//   title.SetContinueHandler([&] { return ResumeAutoSave(); });   // true when it resumed
//   title.Open();
//
// Continue is interactable only while a continue handler is set; a handler that answers
// false (nothing to resume) leaves the title open. Start needs `mainGame`; it starts at
// `_startLabel`, or where the engine's manifest says when that is empty. A label the engine
// does not know keeps the title open, and the engine logs why. `_textTitle` shows the
// engine's manifest title when the screen opens (the authored text stays when it has none).
// Not supported: title animations, the game's own title (the game derives its own screen).
#include <functional>
#include <string>

#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TextLabel.h"
#include "platform/scenario/screens/MainGameScreen.h"
#include "platform/scenario/screens/ScreenView.h"

namespace scenario {

class TitleScreen : public ScreenView {
public:
    void SetContinueHandler(std::function<bool()> handler);

    // `_startLabel`, else the engine's start label (empty: the story's first row).
    std::string StartLabel();
    void OnTapStart();
    void OnTapContinue();
    void OnTapLoad() { Leave(load.Get()); }
    void OnTapConfig() { Leave(config.Get()); }
    void OnTapGallery() { Leave(gallery.Get()); }

    engine::Handle<MainGameScreen> mainGame;
    engine::Handle<ScreenView> config;
    engine::Handle<ScreenView> load;
    engine::Handle<ScreenView> gallery;
    engine::Handle<engine::Button> _btnStart;
    engine::Handle<engine::Button> _btnContinue;
    engine::Handle<engine::Button> _btnLoad;
    engine::Handle<engine::Button> _btnConfig;
    engine::Handle<engine::Button> _btnGallery;
    engine::Handle<engine::TextLabel> _textTitle;
    std::string _startLabel;

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override;

private:
    void Bind();
    void Leave(ScreenView* to);

    std::function<bool()> continue_;
    bool bound_ = false;
};

}  // namespace scenario
