#include "platform/scenario/screens/ConfigScreen.h"

#include <cmath>
#include <string>

#include "platform/rx/Rx.h"

namespace scenario {

void ConfigScreen::OnOpenScreen() {
    Bind();
    PushToSliders();
}

void ConfigScreen::Bind() {
    if (bound_) return;
    bound_ = true;
    auto bind = [this](const engine::Handle<engine::Slider>& slider, float ConfigSettings::*field) {
        if (auto* s = slider.Get())
            s->OnValueChanged()
                .Subscribe([this, field](float v) {
                    if (!pushing_) Change(field, v);
                })
                .AddTo(*this);
    };
    bind(_sliderTextSpeed, &ConfigSettings::textSpeed);
    bind(_sliderBgm, &ConfigSettings::bgmVolume);
    bind(_sliderSe, &ConfigSettings::seVolume);
    bind(_sliderVoice, &ConfigSettings::voiceVolume);
    if (auto* b = _btnBack.Get()) b->OnClick().Subscribe([this](rx::Unit) { Back(); }).AddTo(*this);
}

void ConfigScreen::SetSettings(const ConfigSettings& settings) {
    ConfigSettings next = settings.Clamped();
    // NaN survives clamp; keep the old value instead.
    for (float ConfigSettings::*f : {&ConfigSettings::textSpeed, &ConfigSettings::bgmVolume,
                                     &ConfigSettings::seVolume, &ConfigSettings::voiceVolume})
        if (std::isnan(next.*f)) next.*f = settings_.*f;
    const bool changed = next != settings_;
    settings_ = next;
    PushToSliders();
    if (changed) changed_.OnNext(settings_);
}

void ConfigScreen::Change(float ConfigSettings::*field, float value) {
    ConfigSettings next = settings_;
    next.*field = value;
    SetSettings(next);
}

void ConfigScreen::PushToSliders() {
    pushing_ = true;
    auto push = [](const engine::Handle<engine::Slider>& slider, float value) {
        if (auto* s = slider.Get()) s->SetValue(value);
    };
    push(_sliderTextSpeed, settings_.textSpeed);
    push(_sliderBgm, settings_.bgmVolume);
    push(_sliderSe, settings_.seVolume);
    push(_sliderVoice, settings_.voiceVolume);
    pushing_ = false;
    auto show = [](const engine::Handle<engine::TextLabel>& label, std::string text) {
        if (auto* l = label.Get(); l && l->Text() != text) l->SetText(text);
    };
    auto percent = [](float volume) { return std::to_string(std::lround(volume * 100.0f)) + "%"; };
    show(_textTextSpeed, std::to_string(std::lround(settings_.textSpeed)) + "文字/秒");
    show(_textBgm, percent(settings_.bgmVolume));
    show(_textSe, percent(settings_.seVolume));
    show(_textVoice, percent(settings_.voiceVolume));
}

}  // namespace scenario
