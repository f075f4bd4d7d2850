/*
 * Draws indices and ranges from a 64-bit Mersenne twister by plain integer and floating-point
 * arithmetic, and finds the generator to use through the current World or, without one, a
 * thread-local fallback.
 */
#include "platform/engine/Random.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace engine {

Random::Random() : Random(DrawSeed(), true) {}

Random::Random(uint64_t seed) : Random(seed, false) {}

Random::Random(uint64_t seed, bool drawn) : seed_(seed), drawn_(drawn), engine_(seed) {}

uint64_t Random::DrawSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

Random& Random::Of(World& world) {
    WorldContext& context = world.Context();
    // An installed generator is returned without a log line; only one made here announces its
    // seed, once, since the next call finds it.
    if (Random* installed = context.Find<Random>()) return *installed;
    Random& made = context.Get<Random>();
    Log::Info(made.Describe());
    return made;
}

Random& Random::Current() {
    if (World* world = World::Current()) return Of(*world);
    thread_local Random unbound;
    return unbound;
}

std::string Random::Describe() const {
    std::string seed = std::to_string(seed_);
    return "random seed " + seed + (drawn_ ? " (drawn; --seed " + seed + " repeats it)" : "");
}

uint64_t Random::Next() {
    return engine_();
}

size_t Random::Index(size_t count) {
    if (count <= 1) return 0;
    // Lemire's multiply-and-reject: no modulo bias, one draw almost always.
    const uint64_t n = count;
    // The index is the high half of draw * n: for n = 6, a draw of 2^63 + 1 gives 3 * 2^64 + 6, so
    // index 3.
    unsigned __int128 product = static_cast<unsigned __int128>(Next()) * n;
    auto low = static_cast<uint64_t>(product);
    if (low < n) {
        // In wrapping arithmetic this is 2^64 mod n, 4 for n = 6. Redrawing when the low half is
        // below it leaves each index equally many draws.
        const uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(Next()) * n;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<size_t>(product >> 64);
}

double Random::Uniform(double low, double high) {
    // Negated so that a NaN bound also returns low.
    if (!(high > low)) return low;
    // The top 53 bits: every double in [0, 1) of that step, none rounded up to 1.
    const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
    const double value = low + (high - low) * unit;
    // The sum can round up to high even with unit below 1; one step back keeps high excluded.
    return value < high ? value : std::nextafter(high, low);
}

}  // namespace engine
