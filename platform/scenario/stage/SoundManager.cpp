/*
 * Applies the channel rules and leaves the sounding to the player. Sounds are started through
 * Start, and the ids it returns are kept per channel; whether one still plays is asked of the
 * player each time, so a sound that ends by itself needs no callback. Effects and voices first
 * pass a record of the keys started in the current frame, which is read from the world's clock.
 */
#include "platform/scenario/stage/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace scenario {

void SoundManager::SetPlayer(std::unique_ptr<SoundPlayer> player) {
    // Ids mean something only to the player that issued them, so the old player's sounds are
    // stopped and their ids dropped before the swap.
    StopAll();
    player_ = std::move(player);
}

SoundPlayer::Id SoundManager::Start(SoundChannel channel, std::string_view name, bool loop) {
    if (!player_ || name.empty()) return 0;
    return player_->Play({channel, std::string(name), loop, Volume(channel)});
}

void SoundManager::PlayBgm(std::string_view name) {
    if (name == bgmName_ && Playing(bgm_)) return;
    // The old music stops before the new one is tried, so an empty name or one the player refuses
    // leaves silence.
    StopBgm();
    bgm_ = Start(SoundChannel::Bgm, name, true);
    if (bgm_ != 0) bgmName_ = name;
}

void SoundManager::StopBgm() {
    if (player_ && bgm_ != 0) player_->Stop(bgm_);
    bgm_ = 0;
    bgmName_.clear();
}

bool SoundManager::IsBgmPlaying() const {
    return Playing(bgm_);
}

std::string SoundManager::CurrentBgm() const {
    return Playing(bgm_) ? bgmName_ : std::string();
}

bool SoundManager::StartedThisFrame(std::string key) {
    const int64_t frame = GetWorld().Clock().frame;
    if (frame != startedFrame_) {
        // Once a frame, not once a start: a story looping without a wait starts thousands.
        startedFrame_ = frame;
        startedThisFrame_.clear();
        // Finished effects are dropped here, which keeps the list from growing over a long
        // session.
        std::erase_if(se_, [this](SoundPlayer::Id id) { return !Playing(id); });
    }
    // The key is recorded before the start is tried, so an effect the player refuses is also asked
    // for once a frame.
    return !startedThisFrame_.insert(std::move(key)).second;
}

void SoundManager::PlaySe(std::string_view name) {
    // Started again in the same frame it would only play louder, on one more channel.
    if (StartedThisFrame("se\n" + std::string(name))) return;
    if (SoundPlayer::Id id = Start(SoundChannel::Se, name, false)) se_.push_back(id);
}

void SoundManager::StopAllSe() {
    if (player_)
        for (SoundPlayer::Id id : se_) player_->Stop(id);
    se_.clear();
    // Without this, an effect stopped here could not start again until the next frame.
    startedThisFrame_.clear();
}

size_t SoundManager::PlayingSeCount() const {
    return static_cast<size_t>(
        std::count_if(se_.begin(), se_.end(), [this](SoundPlayer::Id id) { return Playing(id); }));
}

void SoundManager::PlayVoice(std::string_view characterLabel, std::string_view name) {
    // A repeated key alone does not end the call: with voices A, B, A for one label in one frame,
    // the last A is a repeat, but B is the current voice, so A starts again.
    auto it = voices_.find(std::string(characterLabel));
    // The same voice again in its first frame would only start it over.
    if (StartedThisFrame("voice\n" + std::string(characterLabel) + "\n" + std::string(name)) &&
        it != voices_.end() && it->second.name == name && Playing(it->second.id))
        return;
    StopVoice(characterLabel);
    if (SoundPlayer::Id id = Start(SoundChannel::Voice, name, false))
        voices_[std::string(characterLabel)] = Voice{id, std::string(name)};
}

void SoundManager::StopVoice(std::string_view characterLabel) {
    auto it = voices_.find(std::string(characterLabel));
    if (it == voices_.end()) return;
    if (player_) player_->Stop(it->second.id);
    voices_.erase(it);
}

bool SoundManager::IsVoicePlaying(std::string_view characterLabel) const {
    auto it = voices_.find(std::string(characterLabel));
    return it != voices_.end() && Playing(it->second.id);
}

void SoundManager::StopAll() {
    StopBgm();
    StopAllSe();
    if (player_)
        for (const auto& [label, voice] : voices_) player_->Stop(voice.id);
    voices_.clear();
}

void SoundManager::SetVolume(SoundChannel channel, float volume) {
    // NaN fails every comparison, so the clamp would let it through.
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Stored before the player check, so a volume set without a player still reaches sounds
    // started later through Start.
    volumes_[Index(channel)] = volume;
    if (!player_) return;
    auto apply = [&](SoundPlayer::Id id) {
        if (Playing(id)) player_->SetVolume(id, volume);
    };
    switch (channel) {
        case SoundChannel::Bgm:
            apply(bgm_);
            break;
        case SoundChannel::Se:
            for (SoundPlayer::Id id : se_) apply(id);
            break;
        case SoundChannel::Voice:
            for (const auto& [label, voice] : voices_) apply(voice.id);
            break;
    }
}

}  // namespace scenario
