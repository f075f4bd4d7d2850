#pragma once
// The player's settings on the config screen: text speed, the three volumes, the auto
// mode's wait after a page and whether skip passes unread text too. Kept with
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
    static constexpr float kMinAutoPageDelay = 0.2f;  // seconds after a page is complete
    static constexpr float kMaxAutoPageDelay = 10.0f;

    float textSpeed = 30.0f;
    float bgmVolume = 1.0f;  // 0..1
    float seVolume = 1.0f;
    float voiceVolume = 1.0f;
    float autoPageDelay = 1.5f;
    bool skipUnread = false;

    // Every value inside its range (data from an old save or a slider without a range).
    ConfigSettings Clamped() const {
        ConfigSettings c = *this;
        c.textSpeed = std::clamp(textSpeed, kMinTextSpeed, kMaxTextSpeed);
        c.bgmVolume = std::clamp(bgmVolume, 0.0f, 1.0f);
        c.seVolume = std::clamp(seVolume, 0.0f, 1.0f);
        c.voiceVolume = std::clamp(voiceVolume, 0.0f, 1.0f);
        c.autoPageDelay = std::clamp(autoPageDelay, kMinAutoPageDelay, kMaxAutoPageDelay);
        return c;
    }
    bool operator==(const ConfigSettings&) const = default;
};

}  // namespace scenario
