#pragma once
// A SoundPlayer without audio: it records what was played and stopped, and counts a sound
// as playing until its length has passed on the frame clock (looped sounds until stopped).
// Lengths come from a table by sound name, else a default.
//
//   scenario::RecordingSoundPlayer player(world.Clock());
//   player.SetLength("Voice/Akari001", 2.5);
//   auto id = player.Play({scenario::SoundChannel::Voice, "Voice/Akari001"});
//   host.RunSeconds(3);                     // player.IsPlaying(id) is now false
//
// The clock must outlive the player. Not supported: reading lengths from sound files.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/scenario/stage/SoundPlayer.h"

namespace scenario {

class RecordingSoundPlayer : public SoundPlayer {
public:
    struct Played {
        Id id = 0;
        SoundRequest request;
        double startedAt = 0.0;
        std::optional<double> stoppedAt;
    };

    explicit RecordingSoundPlayer(const engine::FrameClock& clock, double defaultLength = 1.0)
        : clock_(clock), defaultLength_(defaultLength) {}

    void SetLength(std::string name, double seconds) { lengths_[std::move(name)] = seconds; }
    double Length(std::string_view name) const;

    Id Play(const SoundRequest& request) override;
    void Stop(Id id) override;
    bool IsPlaying(Id id) const override;
    void SetVolume(Id id, float volume) override;

    // Every sound started, in order.
    const std::vector<Played>& History() const { return played_; }
    // Names of the sounds of `channel` playing now, in the order they started.
    std::vector<std::string> PlayingNames(SoundChannel channel) const;

private:
    const Played* Find(Id id) const;
    bool Playing(const Played& p) const;

    const engine::FrameClock& clock_;
    double defaultLength_;
    std::unordered_map<std::string, double> lengths_;
    std::vector<Played> played_;
};

}  // namespace scenario
