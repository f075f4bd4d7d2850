// The SDL2_mixer player on SDL's dummy audio device (it mixes in real time into nothing),
// with WAV files written here. Only looping sounds are asserted to be playing, so no test
// depends on how fast the machine is.
#include "app/desktop/MixerSoundPlayer.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/ScopedEnv.h"
#include "engine/TempFolder.h"
#include "platform/engine/Log.h"

namespace fs = std::filesystem;
using scenario::SoundChannel;
using scenario::SoundRequest;

namespace {

// Writes the low bytes of the value, least significant first, as RIFF wants them whatever the
// host's byte order: Put(out, 16, 4) gives 10 00 00 00 in hex.
void Put(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A quarter second of a 440 Hz tone, 16-bit mono at 22050 Hz.
void WriteWav(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The division is whole: 22050 / 4 is 5512 samples, so the data chunk holds 11024 bytes and
    // the RIFF size, which leaves out its own first 8 bytes, is 11060.
    const uint32_t rate = 22050, samples = rate / 4;
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    Put(out, 36 + samples * 2, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, rate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample; the three must agree
    // with 16-bit mono or a decoder may reject the file.
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out << "data";
    Put(out, samples * 2, 4);
    // The step 0.1254 is 2π × 440 / 22050. Each sample goes through int16_t to uint16_t so that
    // negative values keep their two's complement bits, -1 becoming ff ff.
    for (uint32_t i = 0; i < samples; ++i)
        Put(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1254))), 2);
}

// Creates the parent folders too. The default content is no sound at all, which is enough where
// only the lookup of names is tested.
void Touch(const fs::path& file, const std::string& content = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << content;
}

// The files last a quarter second, so a sound played once could end before a slow machine gets to
// the IsPlaying check; a looping one cannot.
SoundRequest Loop(SoundChannel channel, std::string name) {
    return {channel, std::move(name), true, 0.5f};
}

TEST(MixerSoundPlayer, FindFilePrefersOggThenWavAndStaysInsideTheFolder) {
    test::TempFolder tmp;
    fs::path sounds = tmp / "sounds";
    Touch(sounds / "Se/Both.ogg");
    Touch(sounds / "Se/Both.wav");
    Touch(sounds / "Se/WavOnly.wav");
    Touch(sounds / "Bgm/Theme.ogg");
    Touch(tmp / "Outside.wav");
    struct Case {
        std::string name;
        fs::path found;  // empty: none
    };
    // Outside.wav exists, so the empty results for it come from the folder rule and not from a
    // missing file. The absolute name matters because joining an absolute path with / drops the
    // left side. A ".." that stays inside is allowed, and the path comes back with it still in
    // place, since fs::path compares element by element. "Se" is a folder, not a sound.
    const Case cases[] = {
        {"Se/Both", sounds / "Se/Both.ogg"},
        {"Se/WavOnly", sounds / "Se/WavOnly.wav"},
        {"Se/Both.wav", sounds / "Se/Both.wav"},
        {"Se/../Bgm/Theme", sounds / "Se/../Bgm/Theme.ogg"},
        {"Se/Missing", {}},
        {"Se", {}},
        {"../Outside", {}},
        {"Se/../../Outside", {}},
        {(tmp / "Outside").string(), {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::MixerSoundPlayer::FindFile(sounds, c.name), c.found);
    }
}

class MixerOnDummyDevice : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so the folder exists and the dummy
    // driver is set before a test can open a player.
    MixerOnDummyDevice() {
        WriteWav(sounds / "Bgm/Morning.wav");
        WriteWav(sounds / "Bgm/Night.wav");
        WriteWav(sounds / "Se/Coin.wav");
        WriteWav(sounds / "Voice/belna_001.wav");
        // These two are found by name but cannot be decoded, one as an effect and one as music, so
        // both loading paths get a failure.
        Touch(sounds / "Se/Broken.wav", "not a sound");
        Touch(sounds / "Bgm/Broken.ogg", "not music either");
    }

    test::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    test::TempFolder tmp;
    // Built from tmp, so it has to be declared after it.
    fs::path sounds = tmp / "sounds";
};

TEST_F(MixerOnDummyDevice, ChannelsPlayStopAndReplaceIndependently) {
    engine::LogCapture log;
    app::MixerSoundPlayer player(sounds);
    ASSERT_TRUE(player.HasDevice()) << testing::PrintToString(log.Errors());

    auto morning = player.Play(Loop(SoundChannel::Bgm, "Bgm/Morning"));
    auto coin1 = player.Play(Loop(SoundChannel::Se, "Se/Coin"));
    auto coin2 = player.Play(Loop(SoundChannel::Se, "Se/Coin"));
    auto voice = player.Play(Loop(SoundChannel::Voice, "Voice/belna_001"));
    std::vector<scenario::SoundPlayer::Id> ids{morning, coin1, coin2, voice};
    for (auto id : ids) {
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(player.IsPlaying(id));
    }
    // The set drops duplicates, so equal sizes mean that even two plays of the same file got ids
    // of their own.
    EXPECT_EQ(std::set<scenario::SoundPlayer::Id>(ids.begin(), ids.end()).size(), ids.size());

    player.Stop(coin1);
    EXPECT_FALSE(player.IsPlaying(coin1));
    EXPECT_TRUE(player.IsPlaying(coin2)) << "effects overlap; stopping one keeps the other";
    player.SetVolume(coin2, 0.1f);
    EXPECT_TRUE(player.IsPlaying(coin2));

    // Starting new music ends the old without a Stop; the effects and the voice are not touched by
    // this.
    auto night = player.Play(Loop(SoundChannel::Bgm, "Bgm/Night"));
    EXPECT_NE(night, 0u);
    EXPECT_TRUE(player.IsPlaying(night));
    EXPECT_FALSE(player.IsPlaying(morning)) << "there is one music stream";

    // A freed channel takes the next sound; the old id must not read as playing through it.
    auto coin3 = player.Play(Loop(SoundChannel::Se, "Se/Coin"));
    EXPECT_TRUE(player.IsPlaying(coin3));
    EXPECT_FALSE(player.IsPlaying(coin1));

    player.Stop(voice);
    player.Stop(night);
    // Neither this nor stopping music that is still running may log: the error count at the end
    // has to be zero.
    player.Stop(12345);  // unknown: ignored
    EXPECT_FALSE(player.IsPlaying(voice));
    EXPECT_FALSE(player.IsPlaying(night));
    EXPECT_FALSE(player.IsPlaying(0));
    EXPECT_EQ(log.ErrorCount(), 0u) << testing::PrintToString(log.Errors());
}

TEST_F(MixerOnDummyDevice, PauseAllHoldsEverySoundAndLetsThemGoOn) {
    app::MixerSoundPlayer player(sounds);
    ASSERT_TRUE(player.HasDevice());
    auto music = player.Play(Loop(SoundChannel::Bgm, "Bgm/Morning"));
    auto coin = player.Play(Loop(SoundChannel::Se, "Se/Coin"));
    auto voice = player.Play(Loop(SoundChannel::Voice, "Voice/belna_001"));
    app::MixerSoundPlayer::PauseAll(true);
    // Mix_Paused(-1) counts the paused channels, here the coin and the voice. Music is not on a
    // channel, so SDL_mixer reports it apart.
    EXPECT_EQ(Mix_Paused(-1), 2);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    for (auto id : {music, coin, voice}) EXPECT_TRUE(player.IsPlaying(id)) << "held, not ended";
    app::MixerSoundPlayer::PauseAll(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST_F(MixerOnDummyDevice, MissingOrBrokenFilesAreOneLineEachAndPlayNothing) {
    engine::LogCapture log;
    app::MixerSoundPlayer player(sounds);
    ASSERT_TRUE(player.HasDevice());
    // Fifteen failing calls over five names must leave five log lines: a failure is logged the
    // first time a name fails, and the repeats return 0 in silence.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(player.Play({SoundChannel::Se, "Se/Missing"}), 0u);
        EXPECT_EQ(player.Play({SoundChannel::Bgm, "Bgm/Missing"}), 0u);
        EXPECT_EQ(player.Play({SoundChannel::Se, "Se/Broken"}), 0u);
        EXPECT_EQ(player.Play({SoundChannel::Bgm, "Bgm/Broken"}), 0u);
        EXPECT_EQ(player.Play({SoundChannel::Voice, "../escape"}), 0u);
    }
    ASSERT_EQ(log.ErrorCount(), 5u) << testing::PrintToString(log.Errors());
    for (const char* name : {"Se/Missing", "Bgm/Missing", "Se/Broken", "Bgm/Broken", "../escape"})
        EXPECT_TRUE(log.Contains(name)) << name;
    EXPECT_NE(player.Play(Loop(SoundChannel::Se, "Se/Coin")), 0u) << "the player goes on";
}

TEST_F(MixerOnDummyDevice, ABusyMixerRefusesTheSoundWithALine) {
    engine::LogCapture log;
    app::MixerSoundPlayer player(sounds);
    ASSERT_TRUE(player.HasDevice());
    // Looping sounds never give their channel back, so after kChannels plays the mixer is full and
    // stays full. Effects and voices share these channels, which is why a voice is refused next.
    for (int i = 0; i < app::MixerSoundPlayer::kChannels; ++i)
        ASSERT_NE(player.Play(Loop(SoundChannel::Se, "Se/Coin")), 0u) << i;
    EXPECT_EQ(player.Play(Loop(SoundChannel::Voice, "Voice/belna_001")), 0u);
    EXPECT_TRUE(log.Contains("channels"));
    // Music has its own stream.
    EXPECT_NE(player.Play(Loop(SoundChannel::Bgm, "Bgm/Morning")), 0u);
}

TEST_F(MixerOnDummyDevice, WithoutADeviceThePlayerLogsOnceAndStaysSilent) {
    struct Case {
        const char* what;
        bool holdMixer;  // a first player holds the mixer
        const char* driver;
    };
    const Case cases[] = {
        {"no such audio driver", false, "no-such-driver"},
        {"the mixer is held by another player", true, "dummy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Covers the fixture's dummy driver for this round, and has to be set before either player
        // is built.
        test::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        std::optional<app::MixerSoundPlayer> first;
        if (c.holdMixer) first.emplace(sounds);
        // Begun after the first player is up, so the single line counted below belongs to the
        // second.
        engine::LogCapture log;
        app::MixerSoundPlayer player(sounds);
        EXPECT_FALSE(player.HasDevice());
        EXPECT_EQ(log.ErrorCount(), 1u);
        auto id = player.Play(Loop(SoundChannel::Bgm, "Bgm/Morning"));
        EXPECT_EQ(id, 0u);
        EXPECT_FALSE(player.IsPlaying(id));
        // Without a device Play returns 0, and callers may pass that id on: it reads as not
        // playing and stopping it adds no log line.
        player.Stop(id);
        EXPECT_EQ(log.ErrorCount(), 1u) << "silence is not logged again";
        if (first) {
            EXPECT_TRUE(first->HasDevice());
            EXPECT_NE(first->Play(Loop(SoundChannel::Se, "Se/Coin")), 0u)
                << "the second player must not close the first one's device";
        }
    }
}

}  // namespace
