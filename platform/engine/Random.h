#pragma once
// The one source of randomness of a game run. Every random draw of the engine, the scenario
// engine and the game goes through the current World's, so a run started from the same seed
// draws the same numbers and a driver script's random outcomes repeat.
//
//   engine::Installed<engine::Random> seeded(world, std::make_unique<engine::Random>(42));
//   engine::Random& random = engine::Random::Current();
//   size_t tip = random.Index(tips.size());       // 0 .. size-1, each equally likely
//   double wait = random.Uniform(2.0, 6.0);        // a blink wait in [2, 6)
//
// A host installs one per run (GameSession from its options, the driver for its whole run,
// restarts included). A World without one makes its own on first use from a drawn seed and
// logs Describe(), so a failing run can be repeated. Without a current World, Current() is
// this thread's generator from a drawn seed, as a plain unit test expects.
// The numbers are a 64-bit Mersenne twister's, turned into indices and ranges here rather
// than by the standard distributions, so a seed draws the same with any standard library.
// Main thread only. Not supported: secrets and install identifiers (draw those from the
// system), saving the generator's position with a game.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace engine {

class World;

class Random {
public:
    // From a seed drawn from the system's entropy.
    Random();
    explicit Random(uint64_t seed);

    // The current World's (made on first use, see above), or this thread's without a World.
    static Random& Current();
    static Random& Of(World& world);
    static uint64_t DrawSeed();

    uint64_t Seed() const { return seed_; }
    // Whether the seed was drawn rather than given.
    bool Drawn() const { return drawn_; }
    // "random seed 42", with how to repeat the run when the seed was drawn.
    std::string Describe() const;

    uint64_t Next();
    // In [0, count); 0 when count is 0.
    size_t Index(size_t count);
    // In [low, high); low when the range is empty.
    double Uniform(double low, double high);

private:
    Random(uint64_t seed, bool drawn);

    uint64_t seed_;
    bool drawn_;
    std::mt19937_64 engine_;
};

}  // namespace engine
