#pragma once
// The player's settings on the config screen: text speed and the three volumes. Kept with
// the system save data by whoever stores them; ConfigScreen publishes every change.
//
//   scenario::ConfigSettings s;          // the defaults
//   s.bgmVolume = 0.5f;
//   configScreen.SetSettings(s);
#include <algorithm>

namespace scenario {

struct ConfigSettings {
    static constexpr float kMinTextSpeed = 5.0f;  // code points per second
    static constexpr float kMaxTextSpeed = 120.0f;

    float textSpeed = 30.0f;
    float bgmVolume = 1.0f;  // 0..1
    float seVolume = 1.0f;
    float voiceVolume = 1.0f;

    // Every value inside its range (data from an old save or a slider without a range).
    ConfigSettings Clamped() const {
        ConfigSettings c = *this;
        c.textSpeed = std::clamp(textSpeed, kMinTextSpeed, kMaxTextSpeed);
        c.bgmVolume = std::clamp(bgmVolume, 0.0f, 1.0f);
        c.seVolume = std::clamp(seVolume, 0.0f, 1.0f);
        c.voiceVolume = std::clamp(voiceVolume, 0.0f, 1.0f);
        return c;
    }
    bool operator==(const ConfigSettings&) const = default;
};

}  // namespace scenario
