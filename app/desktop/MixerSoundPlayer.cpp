/*
 * Turns sound requests into SDL_mixer playback and hands back ids by which a sound is later
 * stopped, queried or made louder. Play resolves the name to a file, then sends Bgm to the single
 * music stream and other requests to a free mixer channel. Both routes draw ids from one counter,
 * so an id names either the music or one channel slot, and 0 means nothing was started. The mixer
 * knows channel numbers, not ids, so channels_ links the two and also holds the voice chunks still
 * to be freed.
 */
#include "app/desktop/MixerSoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/scenario/stage/SoundFiles.h"

namespace app {

namespace {

// SDL_mixer is one mixer per process: a second player would close the first one's device.
bool mixerTaken = false;

// Maps 0..1 onto the mixer's integer scale, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and -0.2 or
// 3.0 are clamped to 0 and 128. NaN and infinity count as full volume, because clamping a NaN
// would leave it a NaN and rounding that has no defined result.
int MixVolume(float volume) {
    if (!std::isfinite(volume)) volume = 1.0f;
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Mix_LoadWAV leaks its file handle when a file is too short to tell its format; owning the
// handle here closes it on every path. The chunk is decoded whole, so it outlives the file.
Mix_Chunk* LoadChunk(const std::filesystem::path& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return nullptr;
    // The 0 tells SDL_mixer not to close the handle itself; a 1 here would make the SDL_RWclose
    // below a second close.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return chunk;
}

}  // namespace

// Each early return leaves open_ false, which is what makes the other methods do nothing.
// mixerTaken is claimed only after the device has opened, so a failed attempt does not block a
// later player.
MixerSoundPlayer::MixerSoundPlayer(std::filesystem::path soundFolder)
    : folder_(std::move(soundFolder)) {
    if (mixerTaken) {
        engine::Log::Error("sound is off: another sound player holds the mixer");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Error(std::string("sound is off: no audio (") + SDL_GetError() + ")");
        return;
    }
    subsystem_ = true;
    // Without the Ogg decoder .wav still plays; the failing file says so when it is asked for.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Error(std::string("sound is off: the audio device cannot be opened (") +
                           Mix_GetError() + ")");
        // subsystem_ stays true on this path, so the destructor still undoes SDL_InitSubSystem.
        Mix_Quit();
        return;
    }
    open_ = true;
    mixerTaken = true;
    // The mixer starts with 8 channels; channels_ must have as many slots as the mixer has
    // channels, since one index serves both.
    Mix_AllocateChannels(kChannels);
    channels_.resize(kChannels);
}

MixerSoundPlayer::~MixerSoundPlayer() {
    // A player that was refused the mixer has open_ false and so leaves the other player's sounds
    // and device alone.
    if (open_) {
        // Playback stops before any chunk is freed, and chunks are freed before the device closes,
        // because the mixer thread reads their samples while they play.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (Channel& c : channels_)
            if (c.owned) Mix_FreeChunk(c.owned);
        for (auto& [file, chunk] : effects_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        mixerTaken = false;
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSoundPlayer::PauseAll(bool paused) {
    if (!mixerTaken) return;
    if (paused) {
        // SDL_mixer marks a channel paused with the tick count, and 0 reads as "not paused":
        // a pause in SDL's first millisecond would hold nothing.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mix_Pause(-1);
        // Mix_Pause does not lock the mixer: a looping channel the mixer is rewinding just
        // then reads as stopped and is skipped.
        for (int i = 0; i < kChannels; ++i)
            if (Mix_Playing(i) && !Mix_Paused(i)) Mix_Pause(i);
        Mix_PauseMusic();
    } else {
        // Resuming acts on paused channels, so this needs no record of what was playing before the
        // pause.
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

std::filesystem::path MixerSoundPlayer::FindFile(const std::filesystem::path& soundFolder,
                                                 const std::string& name) {
    return scenario::SoundFiles::Find(soundFolder, name);
}

scenario::SoundPlayer::Id MixerSoundPlayer::Play(const scenario::SoundRequest& request) {
    // A name that failed once fails again: neither the search nor the log line is repeated.
    if (!open_ || reported_.count(request.name)) return 0;
    // Comes before a channel is picked: PlayChunk overwrites the slot it takes, including the
    // pointer to the voice that ended there.
    ReleaseFinished();
    std::filesystem::path file = FindFile(folder_, request.name);
    if (file.empty()) {
        ReportOnce(request.name, "sound " + request.name + ": no file " +
                                     (folder_ / request.name).string() + ".ogg or .wav");
        return 0;
    }
    if (request.channel == scenario::SoundChannel::Bgm) return PlayMusic(file, request);
    return PlayChunk(file, request);
}

scenario::SoundPlayer::Id MixerSoundPlayer::PlayMusic(const std::filesystem::path& file,
                                                      const scenario::SoundRequest& request) {
    // The new file is opened before the old music is touched, so an unreadable file leaves the
    // current music playing.
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music) {
        ReportOnce(request.name, "sound " + request.name + ": cannot read " + file.string() + " (" +
                                     Mix_GetError() + ")");
        return 0;
    }
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = music;
    // The old id dies with its stream. Were it kept and Mix_PlayMusic failed, Stop or IsPlaying
    // would take it for music that no longer exists.
    musicId_ = 0;
    Mix_VolumeMusic(MixVolume(request.volume));
    // For music the count is the number of plays, so 1 is once. Mix_PlayChannel counts extra
    // repeats instead, so there 0 is once; -1 loops forever in both.
    if (Mix_PlayMusic(music_, request.loop ? -1 : 1) != 0) {
        engine::Log::Error("sound " + request.name + ": " + Mix_GetError());
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return 0;
    }
    musicId_ = nextId_++;
    return musicId_;
}

scenario::SoundPlayer::Id MixerSoundPlayer::PlayChunk(const std::filesystem::path& file,
                                                      const scenario::SoundRequest& request) {
    int channel = -1;
    // Takes the lowest free channel. A paused channel still counts as playing, so sounds held by
    // PauseAll keep their places.
    for (int i = 0; i < kChannels && channel < 0; ++i)
        if (!Mix_Playing(i)) channel = i;
    if (channel < 0) {
        // Logged directly rather than through ReportOnce: a full mixer is temporary, and a
        // reported name would be refused for good.
        engine::Log::Error("sound " + request.name + ": all " + std::to_string(kChannels) +
                           " channels are playing");
        return 0;
    }
    bool voice = request.channel == scenario::SoundChannel::Voice;
    // Voices are heard once each; effects come back, so they stay decoded.
    Mix_Chunk* chunk = voice ? LoadChunk(file) : EffectChunk(file);
    if (!chunk) {
        ReportOnce(request.name, "sound " + request.name + ": cannot read " + file.string() + " (" +
                                     Mix_GetError() + ")");
        return 0;
    }
    Mix_Volume(channel, MixVolume(request.volume));
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        engine::Log::Error("sound " + request.name + ": " + Mix_GetError());
        if (voice) Mix_FreeChunk(chunk);
        return 0;
    }
    Channel& slot = channels_[static_cast<size_t>(channel)];
    slot.id = nextId_++;
    // Marks who frees the chunk: a voice belongs to its slot, while an effect belongs to effects_
    // and leaves owned null.
    slot.owned = voice ? chunk : nullptr;
    return slot.id;
}

// Returned chunks stay the cache's property. A failed load is not stored, so null never enters
// effects_.
Mix_Chunk* MixerSoundPlayer::EffectChunk(const std::filesystem::path& file) {
    auto found = effects_.find(file.string());
    if (found != effects_.end()) return found->second;
    if (effects_.size() >= kMaxCachedEffects) TrimEffectCache();
    Mix_Chunk* chunk = LoadChunk(file);
    if (chunk) effects_.emplace(file.string(), chunk);
    return chunk;
}

// Drops every effect that is not sounding. With 16 channels, at most 16 of 64 cached effects can
// survive, so at least 48 are freed in one pass.
void MixerSoundPlayer::TrimEffectCache() {
    for (auto it = effects_.begin(); it != effects_.end();) {
        if (ChunkPlaying(it->second)) {
            ++it;
            continue;
        }
        Mix_FreeChunk(it->second);
        it = effects_.erase(it);
    }
}

// The mixer ends sounds by itself, so finished slots are found by asking it; clearing the slot
// makes the old id match nothing.
void MixerSoundPlayer::ReleaseFinished() {
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.id == 0 || Mix_Playing(static_cast<int>(i))) continue;
        if (c.owned) Mix_FreeChunk(c.owned);
        c = Channel{};
    }
}

int MixerSoundPlayer::ChannelOf(Id id) const {
    // Free slots carry id 0, so without this test id 0 would find the first free channel.
    if (id == 0) return -1;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].id == id) return static_cast<int>(i);
    return -1;
}

bool MixerSoundPlayer::ChunkPlaying(const Mix_Chunk* chunk) const {
    // Mix_GetChunk still names the last chunk after a channel has finished, hence the Mix_Playing
    // test beside it.
    for (int i = 0; i < kChannels; ++i)
        if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) return true;
    return false;
}

void MixerSoundPlayer::Stop(Id id) {
    if (!open_ || id == 0) return;
    // musicId_ outlives music that ends by itself, so Stop then still frees the stream.
    if (id == musicId_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicId_ = 0;
        return;
    }
    int channel = ChannelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Channel& slot = channels_[static_cast<size_t>(channel)];
    if (slot.owned) Mix_FreeChunk(slot.owned);
    slot = Channel{};
}

bool MixerSoundPlayer::IsPlaying(Id id) const {
    if (!open_ || id == 0) return false;
    if (id == musicId_) return Mix_PlayingMusic() != 0;
    int channel = ChannelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerSoundPlayer::SetVolume(Id id, float volume) {
    if (!open_ || id == 0) return;
    if (id == musicId_) {
        Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    int channel = ChannelOf(id);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void MixerSoundPlayer::ReportOnce(const std::string& name, const std::string& line) {
    // The set also serves Play, which refuses names found in it.
    if (reported_.insert(name).second) engine::Log::Error(line);
}

}  // namespace app
