/*
 * Plays particle effects on a virtual clock and counts the particles that are out. The rates,
 * durations and lifetimes are chosen so that the counts follow from simple sums at 60 frames per
 * second.
 */
#include <gtest/gtest.h>

#include "platform/engine/ParticleEffect.h"
#include "platform/engine/VirtualHost.h"

using namespace engine;

namespace {

// The members are initialised in the order written and each uses an earlier one, so the host has
// to stay first and the parent object ahead of its child.
struct Fixture {
    VirtualHost host;  // 60 fps
    World& w = host.GetWorld();
    SceneObject& tap = w.CreateObject("TapEffect");
    SceneObject& sparks = tap.CreateChild("Sparks");
    ParticleEffect& effect = tap.AddComponent<ParticleEffect>();
    ParticleEffect& child = sparks.AddComponent<ParticleEffect>();
};

TEST(ParticleEffect, PlayTakesTheChildEffectsAlongUnlessAskedNotTo) {
    Fixture f;
    f.effect.Play(false);
    EXPECT_TRUE(f.effect.IsPlaying());
    EXPECT_FALSE(f.child.IsPlaying());
    f.effect.Stop();
    f.effect.Play();
    EXPECT_TRUE(f.child.IsPlaying());
    f.effect.Stop();
    EXPECT_FALSE(f.effect.IsPlaying());
    EXPECT_FALSE(f.child.IsPlaying());

    // Both effects are stopped at this point, so a playing child could only come from the next
    // Play.
    f.sparks.SetActive(false);
    f.effect.Play();
    EXPECT_FALSE(f.child.IsPlaying()) << "an inactive child is left alone";
}

TEST(ParticleEffect, NonLoopingEffectEmitsForItsDurationThenParticlesDie) {
    Fixture f;
    f.effect.SetDuration(0.5f);
    f.effect.SetEmissionRate(60);
    f.effect.SetBurst(5);
    f.effect.SetLifetime(1.0f);
    f.effect.SetSpeed(120);
    f.tap.SetWorldPosition({100, -50});
    f.effect.Play(false);
    EXPECT_EQ(f.effect.Particles().size(), 5u) << "the burst comes out at once";

    f.host.Step(29);
    EXPECT_TRUE(f.effect.IsPlaying());
    f.host.Step(1);  // 0.5 s
    EXPECT_FALSE(f.effect.IsPlaying());
    // 60 per second for 0.5 s makes 30, on top of the burst of 5. With a lifetime of 1 s none has
    // died yet.
    EXPECT_EQ(f.effect.Particles().size(), 5u + 30u);
    const Particle& first = f.effect.Particles().front();
    EXPECT_NEAR((first.position - Vec2{100, -50}).Length(), 120 * 0.5f, 0.5f)
        << "the first dot has flown half a second at 120 units per second";

    f.host.Step(30);  // 1 s: the burst dies; the later dots are still out
    EXPECT_TRUE(f.effect.IsAlive());
    EXPECT_LT(f.effect.Particles().size(), 35u);
    // 1.5 s in all: the last dots came out at about 0.5 s and live for 1 s.
    f.host.Step(30);
    EXPECT_FALSE(f.effect.IsAlive());
}

TEST(ParticleEffect, LoopingEffectKeepsEmittingUntilStopped) {
    Fixture f;
    f.effect.SetDuration(0.1f);
    f.effect.SetLoop(true);
    f.effect.SetEmissionRate(10);
    f.effect.SetLifetime(10);
    f.effect.Play(false);
    f.host.RunSeconds(2);
    EXPECT_TRUE(f.effect.IsPlaying());
    // 10 per second over 2 s is 20, although one round lasts only 0.1 s: emission carries on from
    // round to round. The lifetime of 10 s outlasts the test, so no particle dies and the count
    // also shows that nothing is emitted after Stop.
    EXPECT_EQ(f.effect.Particles().size(), 20u);
    f.effect.Stop();
    f.host.RunSeconds(1);
    EXPECT_EQ(f.effect.Particles().size(), 20u);
}

}  // namespace
