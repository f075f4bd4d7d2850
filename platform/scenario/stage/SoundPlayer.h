#pragma once
// What plays sounds for the SoundManager: start one on a channel, stop it, ask whether it is
// still playing. The desktop host plays audio; RecordingSoundPlayer stands in for tests and
// headless runs. The manager owns the channel rules (one BGM, overlapping SE, a voice per
// character); a player only plays what it is told.
//
//   SoundPlayer::Id id = player.Play({SoundChannel::Se, "Coin", false, 1.0f});
//   if (!player.IsPlaying(id)) ...        // the coin has finished
//
// Not supported: positional sound, streaming control (seek, pause), cross-fades.
#include <cstdint>
#include <string>

namespace scenario {

enum class SoundChannel { Bgm, Se, Voice };

struct SoundRequest {
    SoundChannel channel = SoundChannel::Se;
    std::string name;
    bool loop = false;
    float volume = 1.0f;  // 0..1
};

class SoundPlayer {
public:
    using Id = uint64_t;  // never 0 for a sound that was started

    virtual ~SoundPlayer() = default;
    // 0 when the sound cannot be played (the player says why in the log).
    virtual Id Play(const SoundRequest& request) = 0;
    // Unknown and finished ids are ignored.
    virtual void Stop(Id id) = 0;
    virtual bool IsPlaying(Id id) const = 0;
    virtual void SetVolume(Id id, float volume) = 0;
};

}  // namespace scenario
