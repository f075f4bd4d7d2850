/*
 * Holds one set of settings and keeps sliders, buttons, labels and a typed sample line in step
 * with it. Player input and outside callers both end in SetSettings, which cleans the values,
 * stores them, refreshes the widgets and publishes last, and only if something differs. Writing
 * the widgets raises a flag so that the sliders' own change events do not come back as input.
 * Update only runs the clock of the sample.
 */
#include "platform/scenario/screens/ConfigScreen.h"

#include <cmath>
#include <string>

#include "platform/engine/Image.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Utf8Text.h"
#include "platform/rx/Rx.h"

namespace scenario {

namespace {

// The fields SetSettings checks for NaN; a new float setting has to be added here to get the same
// check.
constexpr float ConfigSettings::*kSliderFields[] = {
    &ConfigSettings::textSpeed, &ConfigSettings::autoPageDelay, &ConfigSettings::bgmVolume,
    &ConfigSettings::seVolume,  &ConfigSettings::voiceVolume,   &ConfigSettings::windowOpacity,
};

}  // namespace

void ConfigScreen::OnOpenScreen() {
    Bind();
    // Comes after Bind, so the sliders already have their handlers; pushing_ keeps these writes
    // from being taken as input.
    PushToWidgets();
    sampleTime_ = 0;
    ShowSample();
}

void ConfigScreen::Bind() {
    if (bound_) return;
    bound_ = true;
    auto bind = [this](const engine::Handle<engine::Slider>& slider, float ConfigSettings::*field) {
        if (auto* s = slider.Get())
            s->OnValueChanged()
                .Subscribe([this, field](float v) {
                    // Dropped while PushToWidgets is writing, else one slider's event would start
                    // a new SetSettings in the middle of the push.
                    if (!pushing_) Change(field, v);
                })
                .AddTo(*this);
    };
    bind(_sliderTextSpeed, &ConfigSettings::textSpeed);
    bind(_sliderAutoSpeed, &ConfigSettings::autoPageDelay);
    bind(_sliderBgm, &ConfigSettings::bgmVolume);
    bind(_sliderSe, &ConfigSettings::seVolume);
    bind(_sliderVoice, &ConfigSettings::voiceVolume);
    bind(_sliderWindowOpacity, &ConfigSettings::windowOpacity);
    auto bindSkip = [this](const engine::Handle<engine::Button>& button, SkipMode mode) {
        if (auto* b = button.Get())
            b->OnClick()
                .Subscribe([this, mode](rx::Unit) {
                    // Starts from a copy of the current values, so pressing the button of the mode
                    // already in force compares equal and publishes nothing.
                    ConfigSettings next = settings_;
                    next.skipMode = mode;
                    SetSettings(next);
                })
                .AddTo(*this);
    };
    bindSkip(_btnSkipRead, SkipMode::ReadOnly);
    bindSkip(_btnSkipAll, SkipMode::All);
    if (auto* b = _btnBack.Get()) b->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
}

void ConfigScreen::SetSettings(const ConfigSettings& settings) {
    ConfigSettings next = settings.Clamped();
    // NaN survives clamp; keep the old value instead.
    for (float ConfigSettings::*f : kSliderFields)
        if (std::isnan(next.*f)) next.*f = settings_.*f;
    // Compared after clamping, so a value that clamps back to the current one is no change. It
    // must also come before settings_ is overwritten.
    const bool changed = next != settings_;
    if (next.textSpeed != settings_.textSpeed) sampleTime_ = 0;
    settings_ = next;
    // Done even when nothing changed, so a slider moved to a refused value returns to the one in
    // force.
    PushToWidgets();
    ShowSample();
    // Published last: a subscriber that reads Settings() or the widgets finds the new values
    // there.
    if (changed) changed_.OnNext(settings_);
}

void ConfigScreen::Change(float ConfigSettings::*field, float value) {
    ConfigSettings next = settings_;
    next.*field = value;
    SetSettings(next);
}

void ConfigScreen::PushToWidgets() {
    pushing_ = true;
    auto push = [](const engine::Handle<engine::Slider>& slider, float value) {
        if (auto* s = slider.Get()) s->SetValue(value);
    };
    push(_sliderTextSpeed, settings_.textSpeed);
    push(_sliderAutoSpeed, settings_.autoPageDelay);
    push(_sliderBgm, settings_.bgmVolume);
    push(_sliderSe, settings_.seVolume);
    push(_sliderVoice, settings_.voiceVolume);
    push(_sliderWindowOpacity, settings_.windowOpacity);
    pushing_ = false;
    auto show = [](const engine::Handle<engine::TextLabel>& label, std::string text) {
        if (auto* l = label.Get(); l && l->Text() != text) l->SetText(text);
    };
    auto percent = [](float volume) { return std::to_string(std::lround(volume * 100.0f)) + "%"; };
    show(_textTextSpeed, std::to_string(std::lround(settings_.textSpeed)) + "文字/秒");
    show(_textBgm, percent(settings_.bgmVolume));
    show(_textSe, percent(settings_.seVolume));
    show(_textVoice, percent(settings_.voiceVolume));
    // Rounds to whole tenths first and then splits them, so the carry comes out right: 1.96
    // becomes 20 tenths and shows as 2.0, not 1.10.
    show(_textAutoSpeed, std::to_string(std::lround(settings_.autoPageDelay * 10) / 10) + "." +
                             std::to_string(std::lround(settings_.autoPageDelay * 10) % 10) + "秒");
    show(_textWindowOpacity, percent(settings_.windowOpacity));
    auto light = [](const engine::Handle<engine::Button>& button, bool on) {
        engine::Button* b = button.Get();
        auto* image = b ? b->Owner().GetComponent<engine::Image>() : nullptr;
        if (!image) return;
        // The mode in force looks pressed in; darker, so its white label reads even better.
        const float level = on ? 0.7f : 1.0f;
        image->SetColor({level, level, level, 1});
    };
    // Both buttons are set each time, so the one no longer in force gets its full brightness back.
    light(_btnSkipRead, settings_.skipMode == SkipMode::ReadOnly);
    light(_btnSkipAll, settings_.skipMode == SkipMode::All);
}

std::string ConfigScreen::SampleShown() const {
    const size_t total = engine::Utf8Text::CodePoints(_sampleText);
    // Counted in code points, not bytes, so a Japanese character is not cut in the middle. At 20
    // characters a second, 0.25 seconds show the first 5; past the end the count is held at the
    // total.
    const auto typed = static_cast<size_t>(std::max(0.0, sampleTime_) * settings_.textSpeed);
    return std::string(engine::Utf8Text::Truncate(_sampleText, std::min(typed, total)));
}

void ConfigScreen::ShowSample() {
    if (auto* label = _textSample.Get()) label->SetText(SampleShown());
}

void ConfigScreen::Update() {
    if (!IsOpen() || !_textSample) return;
    sampleTime_ += engine::Time::DeltaTime();
    // The default sample has 14 characters, so at a speed of 20 it takes 0.7 seconds and starts
    // again once 2.2 seconds have passed.
    const double typing =
        static_cast<double>(engine::Utf8Text::CodePoints(_sampleText)) / settings_.textSpeed;
    if (sampleTime_ > typing + kSamplePause) sampleTime_ = 0;
    ShowSample();
}

}  // namespace scenario
