// The run's randomness: a seed repeats its draws, a World keeps its own, and a run that was
// not given a seed says which one it drew.
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/VirtualHost.h"
#include "platform/engine/World.h"

namespace {

using engine::Random;

// Whole numbers, indices and ranges mixed, as a run's consumers draw them.
std::vector<double> Draws(Random& random) {
    std::vector<double> out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<double>(random.Next() >> 12));
        out.push_back(static_cast<double>(random.Index(7)));
        out.push_back(random.Uniform(2.0, 6.0));
    }
    return out;
}

TEST(Random, TheSameSeedDrawsTheSameAndAnotherSeedDoesNot) {
    Random a(42), b(42), c(43);
    std::vector<double> first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));
    EXPECT_FALSE(a.Drawn());
    EXPECT_EQ(a.Describe(), "random seed 42");
}

TEST(Random, IndicesAndRangesStayInsideAndCoverTheirSpan) {
    Random random(5);
    EXPECT_EQ(random.Index(0), 0u);
    EXPECT_EQ(random.Index(1), 0u);
    EXPECT_EQ(random.Uniform(3.0, 3.0), 3.0);
    std::vector<int> seen(6);
    for (int i = 0; i < 6000; ++i) {
        size_t index = random.Index(6);
        ASSERT_LT(index, 6u);
        ++seen[index];
        double u = random.Uniform(-1.0, 1.0);
        ASSERT_GE(u, -1.0);
        ASSERT_LT(u, 1.0);
    }
    // 1000 expected each; 850 is almost five standard deviations away.
    for (int count : seen) EXPECT_GT(count, 850);
    // An index near the top of the range is drawn without modulo bias towards the low end.
    const size_t huge = (size_t{1} << 63) + (size_t{1} << 62);
    int high = 0;
    for (int i = 0; i < 4000; ++i) high += random.Index(huge) >= huge / 2;
    EXPECT_GT(high, 1800);
}

TEST(Random, AWorldUsesWhatIsInstalledElseDrawsItsOwnAndSaysWhich) {
    engine::LogCapture log;
    engine::VirtualHost seeded;
    {
        engine::Installed<Random> install(seeded.GetWorld(), std::make_unique<Random>(9));
        Random expected(9);
        EXPECT_EQ(Random::Of(seeded.GetWorld()).Next(), expected.Next());
    }
    EXPECT_FALSE(log.Contains("random seed"));

    engine::VirtualHost unseeded;  // current now
    Random& own = Random::Current();
    EXPECT_EQ(&own, &Random::Of(unseeded.GetWorld()));
    EXPECT_NE(&own, &Random::Of(seeded.GetWorld()));
    EXPECT_TRUE(own.Drawn());
    EXPECT_TRUE(log.Contains("random seed " + std::to_string(own.Seed()) + " (drawn; --seed"))
        << "a failing run must say how to repeat it";
}

// Particle directions come from the run's seed, not from the effect's identity.
TEST(Random, AParticleBurstFollowsTheSeed) {
    auto burst = [](uint64_t seed) {
        engine::VirtualHost host;
        engine::Installed<Random> install(host.GetWorld(), std::make_unique<Random>(seed));
        auto& effect = host.GetWorld().CreateObject("Tap").AddComponent<engine::ParticleEffect>();
        effect.SetBurst(5);
        effect.Play();
        std::vector<float> directions;
        for (const engine::Particle& p : effect.Particles()) directions.push_back(p.velocity.x);
        return directions;
    };
    EXPECT_EQ(burst(3).size(), 5u);
    EXPECT_EQ(burst(3), burst(3));
    EXPECT_NE(burst(3), burst(4));
}

}  // namespace
