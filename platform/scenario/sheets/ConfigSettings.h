#pragma once
// The player's settings on the config screen: text speed, auto speed, skip mode, the three
// volumes and the message window's opacity. Kept with the system save data by whoever stores
// them; ConfigScreen publishes every change.
//
//   scenario::ConfigSettings s;          // the defaults
//   s.bgmVolume = 0.5f;
//   s.skipMode = scenario::SkipMode::All;
//   configScreen.SetSettings(s);
#include <algorithm>
#include <cstdint>

namespace scenario {

// What skipping passes over: the pages read before (in any save), or every page.
enum class SkipMode : uint8_t { ReadOnly = 0, All = 1 };

struct ConfigSettings {
    static constexpr float kMinTextSpeed = 5.0f;  // code points per second
    static constexpr float kMaxTextSpeed = 120.0f;
    static constexpr float kMinAutoPageDelay = 0.5f;  // seconds a complete page stays in auto
    static constexpr float kMaxAutoPageDelay = 6.0f;
    static constexpr float kMinWindowOpacity = 0.2f;  // a window the player can no longer see
                                                      // would look like a lost text

    float textSpeed = 30.0f;
    float bgmVolume = 1.0f;  // 0..1
    float seVolume = 1.0f;
    float voiceVolume = 1.0f;
    float autoPageDelay = 2.0f;
    SkipMode skipMode = SkipMode::ReadOnly;
    float windowOpacity = 1.0f;

    // Every value inside its range (data from an old save or a slider without a range).
    ConfigSettings Clamped() const {
        ConfigSettings c = *this;
        c.textSpeed = std::clamp(textSpeed, kMinTextSpeed, kMaxTextSpeed);
        c.bgmVolume = std::clamp(bgmVolume, 0.0f, 1.0f);
        c.seVolume = std::clamp(seVolume, 0.0f, 1.0f);
        c.voiceVolume = std::clamp(voiceVolume, 0.0f, 1.0f);
        c.autoPageDelay = std::clamp(autoPageDelay, kMinAutoPageDelay, kMaxAutoPageDelay);
        c.skipMode = skipMode == SkipMode::All ? SkipMode::All : SkipMode::ReadOnly;
        c.windowOpacity = std::clamp(windowOpacity, kMinWindowOpacity, 1.0f);
        return c;
    }
    bool operator==(const ConfigSettings&) const = default;
};

}  // namespace scenario
