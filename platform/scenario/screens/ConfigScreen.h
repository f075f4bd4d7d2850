#pragma once
// The engine's config screen: sliders for text speed and the BGM, SE and voice volumes,
// and a back button. The values live in a ConfigSettings; each change is published.
//
//   config.OnSettingsChanged().Subscribe([&](const ConfigSettings& s) { Store(s); }).AddTo(*this);
//   config.SetSettings(loaded);          // the sliders follow; published once if it differs
//   config.Open(&title);
//
// A slider moved by the player changes one value and publishes the whole settings. NaN and
// values out of range are clamped (ConfigSettings::Clamped) before they are kept. Each slider
// may have a label beside it that shows its value: the text speed in characters a second, a
// volume in percent.
// Not supported: applying the values (the sound and page owners subscribe), other settings.
#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextLabel.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Subject.h"
#include "platform/scenario/screens/ScreenView.h"
#include "platform/scenario/sheets/ConfigSettings.h"

namespace scenario {

class ConfigScreen : public ScreenView {
public:
    const ConfigSettings& Settings() const { return settings_; }
    void SetSettings(const ConfigSettings& settings);
    rx::Observable<ConfigSettings> OnSettingsChanged() const { return changed_.AsObservable(); }

    engine::Handle<engine::Slider> _sliderTextSpeed;
    engine::Handle<engine::Slider> _sliderBgm;
    engine::Handle<engine::Slider> _sliderSe;
    engine::Handle<engine::Slider> _sliderVoice;
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::TextLabel> _textTextSpeed;
    engine::Handle<engine::TextLabel> _textBgm;
    engine::Handle<engine::TextLabel> _textSe;
    engine::Handle<engine::TextLabel> _textVoice;

protected:
    void Start() override { Bind(); }
    void OnOpenScreen() override;

private:
    void Bind();
    void PushToSliders();
    void Change(float ConfigSettings::*field, float value);

    ConfigSettings settings_;
    bool pushing_ = false;  // our own slider writes are not player changes
    bool bound_ = false;
    rx::Subject<ConfigSettings> changed_;
};

}  // namespace scenario
