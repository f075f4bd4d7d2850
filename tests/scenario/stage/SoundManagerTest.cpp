/*
 * Checks which sounds the sound manager starts and stops, using a player that records requests and
 * plays nothing aloud. The recording player follows the world's clock, so sounds end by running
 * the host, not by waiting. Tests call the manager and read the result on two sides: the manager's
 * own answers and the player's history and list of playing names. Effects may overlap, music is
 * one at a time, and voices are one per character label.
 */
#include "platform/scenario/stage/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/VirtualHost.h"
#include "platform/scenario/stage/RecordingSoundPlayer.h"

namespace {

using scenario::SoundChannel;
using Names = std::vector<std::string>;

struct SoundManagerTest : ::testing::Test {
    engine::VirtualHost host;
    scenario::SoundManager* sound = nullptr;
    scenario::RecordingSoundPlayer* player = nullptr;

    SoundManagerTest() {
        // The 1.0 is the length in seconds of sounds without a SetLength call, such as Se/Coin.
        // The manager takes ownership of the player, so the raw pointer kept for the tests lasts
        // only as long as the manager holds it.
        auto owned = std::make_unique<scenario::RecordingSoundPlayer>(host.GetWorld().Clock(), 1.0);
        player = owned.get();
        player->SetLength("Voice/Akari001", 2.0);
        player->SetLength("Se/Long", 3.0);
        sound = &host.GetWorld().CreateObject("Sound").AddComponent<scenario::SoundManager>(
            std::move(owned));
    }
};

TEST_F(SoundManagerTest, EffectsOverlapAndEndByThemselves) {
    sound->PlaySe("Se/Coin");
    // Without this step the second coin would fall in the same frame as the first and be merged
    // with it.
    host.Step();
    sound->PlaySe("Se/Coin");
    sound->PlaySe("Se/Long");
    EXPECT_EQ(player->PlayingNames(SoundChannel::Se), (Names{"Se/Coin", "Se/Coin", "Se/Long"}));
    EXPECT_EQ(sound->PlayingSeCount(), 3u);

    // Both coins last one second and are over; Se/Long lasts three and is the one left.
    host.RunSeconds(1.0);
    EXPECT_EQ(player->PlayingNames(SoundChannel::Se), (Names{"Se/Long"}));
    EXPECT_EQ(sound->PlayingSeCount(), 1u);
    sound->StopAllSe();
    EXPECT_EQ(sound->PlayingSeCount(), 0u);
}

TEST_F(SoundManagerTest, AnEffectOrVoiceStartedManyTimesInOneFrameIsOneSound) {
    for (int i = 0; i < 1000; ++i) sound->PlaySe("Se/Coin");
    sound->PlaySe("Se/Long");
    // The history counts sounds started, not calls made: a thousand coins give one entry and
    // Se/Long the other.
    EXPECT_EQ(player->History().size(), 2u);
    EXPECT_EQ(sound->PlayingSeCount(), 2u);

    host.Step();
    sound->PlaySe("Se/Coin");
    EXPECT_EQ(player->History().size(), 3u) << "a new frame starts it again";
    sound->StopAllSe();
    sound->PlaySe("Se/Coin");
    EXPECT_EQ(player->PlayingNames(SoundChannel::Se), (Names{"Se/Coin"}))
        << "stopped, it may start again in the same frame";

    const size_t before = player->History().size();
    for (int i = 0; i < 1000; ++i) sound->PlayVoice("Akari", "Voice/Akari001");
    EXPECT_EQ(player->History().size(), before + 1);
    sound->StopVoice("Akari");
    sound->PlayVoice("Akari", "Voice/Akari001");
    EXPECT_TRUE(sound->IsVoicePlaying("Akari")) << "stopped, it may start again";
    sound->PlayVoice("Akari", "Voice/Akari002");
    // Akari001 was already started in this frame, but Akari002 has cut it since, so this call must
    // start it again and not be dropped as a repeat.
    sound->PlayVoice("Akari", "Voice/Akari001");
    EXPECT_EQ(player->PlayingNames(SoundChannel::Voice), (Names{"Voice/Akari001"}))
        << "the latest voice asked for is the one playing";
}

TEST_F(SoundManagerTest, MusicReplacesMusicAndTheSameMusicKeepsPlaying) {
    sound->PlayBgm("Bgm/Morning");
    host.RunSeconds(5.0);  // music loops past its length
    EXPECT_EQ(sound->CurrentBgm(), "Bgm/Morning");

    sound->PlayBgm("Bgm/Morning");
    EXPECT_EQ(player->History().size(), 1u) << "the same music is not restarted";

    sound->PlayBgm("Bgm/Night");
    EXPECT_EQ(player->PlayingNames(SoundChannel::Bgm), (Names{"Bgm/Night"}));
    // Entry 0 is the morning music; it must be marked as stopped, not merely left out of the
    // current name.
    EXPECT_TRUE(player->History()[0].stoppedAt.has_value());

    sound->StopBgm();
    EXPECT_FALSE(sound->IsBgmPlaying());
    EXPECT_EQ(sound->CurrentBgm(), "");
}

TEST_F(SoundManagerTest, VoicePlayingIsAnsweredPerCharacterLabel) {
    sound->PlayVoice("Akari", "Voice/Akari001");
    sound->PlayVoice("Kaito", "Voice/Kaito001");
    EXPECT_TRUE(sound->IsVoicePlaying("Akari"));
    EXPECT_TRUE(sound->IsVoicePlaying("Kaito"));
    EXPECT_FALSE(sound->IsVoicePlaying("akari")) << "labels compare exactly";

    // After one second Kaito001 has run out at the default length, while Akari001 was given two
    // seconds and goes on.
    host.RunSeconds(1.0);
    EXPECT_TRUE(sound->IsVoicePlaying("Akari"));
    EXPECT_FALSE(sound->IsVoicePlaying("Kaito"));
    host.RunSeconds(1.0);
    EXPECT_FALSE(sound->IsVoicePlaying("Akari"));
}

TEST_F(SoundManagerTest, ANewVoiceCutsOnlyThatCharactersVoice) {
    sound->PlayVoice("Akari", "Voice/Akari001");
    sound->PlayVoice("Kaito", "Voice/Kaito001");
    sound->PlayVoice("Akari", "Voice/Akari002");
    // Kaito comes first because his voice was never interrupted, while Akari's second voice
    // started after it.
    EXPECT_EQ(player->PlayingNames(SoundChannel::Voice),
              (Names{"Voice/Kaito001", "Voice/Akari002"}));
    sound->StopVoice("Akari");
    EXPECT_FALSE(sound->IsVoicePlaying("Akari"));
    EXPECT_TRUE(sound->IsVoicePlaying("Kaito"));
}

TEST_F(SoundManagerTest, VolumesReachPlayingAndLaterSounds) {
    sound->PlayBgm("Bgm/Morning");
    // The music is already playing, so the new volume has to reach a running sound. The effect
    // volume below is set before its sound starts and is limited from 7 to 1.
    sound->SetVolume(SoundChannel::Bgm, 0.25f);
    sound->SetVolume(SoundChannel::Se, 7.0f);
    sound->PlaySe("Se/Coin");
    EXPECT_EQ(player->History()[0].request.volume, 0.25f);
    EXPECT_EQ(player->History()[1].request.volume, 1.0f) << "clamped";
}

// A manager created without a player accepts every call here and reports that nothing is playing.
TEST(SoundManagerWithoutPlayer, PlaysNothingAndAnswersNothing) {
    engine::VirtualHost host;
    auto& sound = host.GetWorld().CreateObject("Sound").AddComponent<scenario::SoundManager>();
    sound.PlayBgm("Bgm/Morning");
    sound.PlayVoice("Akari", "Voice/Akari001");
    EXPECT_FALSE(sound.IsBgmPlaying());
    EXPECT_FALSE(sound.IsVoicePlaying("Akari"));
}

}  // namespace
