#pragma once
// Plays the scenario's sounds through SDL2_mixer: music streamed from its file and looped
// on the one music stream, effects and voices decoded into memory and mixed on channels.
//
//   auto player = std::make_unique<app::MixerSoundPlayer>(dataFolder / "sounds");
//   engine.SetSoundPlayer(std::move(player));
//   // "Se/Coin" plays sounds/Se/Coin.ogg, or sounds/Se/Coin.wav when there is no .ogg
//
// A sound name is a path below the sound folder without its extension (".ogg" is tried
// first, then ".wav"; a name that has one of these extensions is taken as it is). A name
// that leads out of the folder is refused. A missing or unreadable file is one log line per
// name and plays nothing. Without an audio device (or when another player holds the mixer)
// the player logs once and stays silent: Play gives 0 and nothing is playing. Effects stay
// decoded for the next play (up to kMaxCachedEffects); voices are freed once they end.
// Not supported: more than kChannels sounds at once (the rest are refused with a log line),
// fades, positional sound, several players at a time.
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scenario/stage/SoundPlayer.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace app {

class MixerSoundPlayer final : public scenario::SoundPlayer {
public:
    static constexpr int kChannels = 16;
    static constexpr size_t kMaxCachedEffects = 64;

    explicit MixerSoundPlayer(std::filesystem::path soundFolder);
    ~MixerSoundPlayer() override;
    MixerSoundPlayer(const MixerSoundPlayer&) = delete;
    MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

    // The file a name plays, or empty when there is none (or the name leaves the folder).
    static std::filesystem::path FindFile(const std::filesystem::path& soundFolder,
                                          const std::string& name);

    bool HasDevice() const { return open_; }
    // Holds every sound where it is while the app is in the background, and lets them go
    // on after; the mixer is the process's, so this is for whoever owns the pause.
    static void PauseAll(bool paused);

    Id Play(const scenario::SoundRequest& request) override;
    void Stop(Id id) override;
    bool IsPlaying(Id id) const override;
    void SetVolume(Id id, float volume) override;

private:
    struct Channel {
        Id id = 0;
        Mix_Chunk* owned = nullptr;  // a voice's chunk, freed when the channel is reused
    };

    Id PlayMusic(const std::filesystem::path& file, const scenario::SoundRequest& request);
    Id PlayChunk(const std::filesystem::path& file, const scenario::SoundRequest& request);
    Mix_Chunk* EffectChunk(const std::filesystem::path& file);
    void ReleaseFinished();
    void TrimEffectCache();
    int ChannelOf(Id id) const;
    bool ChunkPlaying(const Mix_Chunk* chunk) const;
    void ReportOnce(const std::string& name, const std::string& line);

    std::filesystem::path folder_;
    bool subsystem_ = false;
    bool open_ = false;
    Id nextId_ = 1;
    Id musicId_ = 0;
    Mix_Music* music_ = nullptr;
    std::vector<Channel> channels_;
    std::unordered_map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> reported_;
};

}  // namespace app
