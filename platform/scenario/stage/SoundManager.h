#pragma once
// The scenario's sound: one background music that a new one replaces, sound effects that
// overlap, and one voice per character label, over a SoundPlayer. The lip sync asks it
// whether a character's voice is playing.
//
//   auto& sound = engine.Owner().AddComponent<scenario::SoundManager>(
//       std::make_unique<scenario::RecordingSoundPlayer>(world.Clock()));
//   sound.PlayBgm("Bgm/Morning");           // the same name again keeps it playing
//   sound.PlaySe("Se/Coin");                // does not cut the previous effect
//   sound.PlayVoice("Akari", "Voice/Akari001");
//   sound.IsVoicePlaying("Akari");
//
// An effect, or a character's voice, asked for again in the frame it was started in is not
// started again (a story looping without a wait asks thousands of times a frame). A new
// voice of a label cuts that label's previous voice only. Channel volumes apply to
// what plays now and what starts later. Without a player nothing plays and nothing is
// playing. Not supported: fading music in or out, ducking music under voices, queues.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/scenario/stage/SoundPlayer.h"

namespace scenario {

class SoundManager : public engine::Component {
public:
    explicit SoundManager(std::unique_ptr<SoundPlayer> player = nullptr)
        : player_(std::move(player)) {}

    void SetPlayer(std::unique_ptr<SoundPlayer> player);
    SoundPlayer* Player() const { return player_.get(); }

    void PlayBgm(std::string_view name);
    void StopBgm();
    bool IsBgmPlaying() const;
    // The music playing now; empty when none.
    std::string CurrentBgm() const;

    void PlaySe(std::string_view name);
    void StopAllSe();
    size_t PlayingSeCount() const;

    void PlayVoice(std::string_view characterLabel, std::string_view name);
    void StopVoice(std::string_view characterLabel);
    bool IsVoicePlaying(std::string_view characterLabel) const;

    void StopAll();

    float Volume(SoundChannel channel) const { return volumes_[Index(channel)]; }
    // Clamped to 0..1.
    void SetVolume(SoundChannel channel, float volume);

private:
    static size_t Index(SoundChannel channel) { return static_cast<size_t>(channel); }
    SoundPlayer::Id Start(SoundChannel channel, std::string_view name, bool loop);
    bool Playing(SoundPlayer::Id id) const { return id != 0 && player_ && player_->IsPlaying(id); }
    // Whether `key` was started in this frame already; records it if not.
    bool StartedThisFrame(std::string key);

    std::unique_ptr<SoundPlayer> player_;
    std::array<float, 3> volumes_{1.0f, 1.0f, 1.0f};
    SoundPlayer::Id bgm_ = 0;
    std::string bgmName_;
    std::vector<SoundPlayer::Id> se_;
    int64_t startedFrame_ = -1;  // the frame of startedThisFrame_
    std::unordered_set<std::string> startedThisFrame_;
    struct Voice {
        SoundPlayer::Id id = 0;
        std::string name;
    };
    std::unordered_map<std::string, Voice> voices_;
};

}  // namespace scenario
