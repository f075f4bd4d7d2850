#pragma once
// The engine's config screen: sliders for text speed (with a sample line typed at that speed),
// auto speed, the BGM, SE and voice volumes and the message window's opacity; two buttons for
// the skip mode (read pages only / everything); a back button. The values live in a
// ConfigSettings; each change is published.
//
//   config.OnSettingsChanged().Subscribe([&](const ConfigSettings& s) { Store(s); }).AddTo(*this);
//   config.SetSettings(loaded);          // the widgets follow; published once if it differs
//   config.Open(&title);
//
// A slider moved or a skip button pressed by the player changes one value and publishes the
// whole settings. NaN and values out of range are clamped (ConfigSettings::Clamped) before
// they are kept. Each slider may have a label beside it that shows its value: the text speed
// in characters a second, a volume in percent. The skip button of the mode in force is shown
// pressed in (darker). The sample types `_sampleText` at the text speed while the screen is
// open and starts again `kSamplePause` seconds after it is complete, or at once when the speed
// changes.
// Not supported: applying the values (the sound, page and window owners subscribe).
#include <string>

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
    static constexpr double kSamplePause = 1.5;

    const ConfigSettings& Settings() const { return settings_; }
    void SetSettings(const ConfigSettings& settings);
    rx::Observable<ConfigSettings> OnSettingsChanged() const { return changed_.AsObservable(); }
    // The sample line as shown now.
    std::string SampleShown() const;

    engine::Handle<engine::Slider> _sliderTextSpeed;
    engine::Handle<engine::Slider> _sliderAutoSpeed;  // the auto page delay, in seconds
    engine::Handle<engine::Slider> _sliderBgm;
    engine::Handle<engine::Slider> _sliderSe;
    engine::Handle<engine::Slider> _sliderVoice;
    engine::Handle<engine::Slider> _sliderWindowOpacity;
    engine::Handle<engine::Button> _btnSkipRead;
    engine::Handle<engine::Button> _btnSkipAll;
    engine::Handle<engine::TextLabel> _textSample;
    std::string _sampleText = "文字の速さはこのくらいです。";
    engine::Handle<engine::Button> _btnBack;
    engine::Handle<engine::TextLabel> _textTextSpeed;
    engine::Handle<engine::TextLabel> _textBgm;
    engine::Handle<engine::TextLabel> _textSe;
    engine::Handle<engine::TextLabel> _textVoice;
    engine::Handle<engine::TextLabel> _textAutoSpeed;  // seconds, "2.0秒"
    engine::Handle<engine::TextLabel> _textWindowOpacity;

protected:
    void Start() override { Bind(); }
    void Update() override;
    void OnOpenScreen() override;

private:
    void Bind();
    void PushToWidgets();
    void Change(float ConfigSettings::*field, float value);
    void ShowSample();

    ConfigSettings settings_;
    bool pushing_ = false;  // our own slider writes are not player changes
    bool bound_ = false;
    double sampleTime_ = 0;  // seconds the sample has been typing
    rx::Subject<ConfigSettings> changed_;
};

}  // namespace scenario
