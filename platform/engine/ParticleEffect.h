#pragma once
// A simple particle emitter: it emits dots for a duration (or in a loop) that fly out from
// where it stands and die after their lifetime. Hosts draw the dots; nothing else reads
// them. The tap effect is one, played where the player touched.
//
//   tapEffect.Owner().SetWorldPosition(touch);
//   tapEffect.Play();                    // this effect and every ParticleEffect below it
//
// Play starts emitting from the beginning of the duration (again, when it already plays);
// particles already out keep flying. A non-looping effect stops emitting after its
// duration; Stop stops at once. IsPlaying is about emitting; IsAlive also counts
// particles still in flight. Particles are in world coordinates, emitted at the object's
// world position in a direction drawn from the World's engine::Random, so a run from the
// same seed repeats itself.
// At most MaxParticles live at once; further emission is dropped.
// Not supported: shapes, gravity, colour or size over lifetime, sub-emitters, simulation
// in the object's local space.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Random.h"
#include "platform/engine/Vec2.h"

namespace engine {

struct Particle {
    Vec2 position;
    Vec2 velocity;  // world units per second
    float age = 0.0f;
};

class ParticleEffect : public Component {
public:
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Removes the particles in flight (and stops).
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = Positive(seconds); }
    bool Loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float EmissionRate() const { return emissionRate_; }  // particles per second
    void SetEmissionRate(float perSecond) { emissionRate_ = Positive(perSecond); }
    int Burst() const { return burst_; }  // particles emitted at once when it starts playing
    void SetBurst(int count) { burst_ = count > 0 ? count : 0; }
    float Lifetime() const { return lifetime_; }
    void SetLifetime(float seconds) { lifetime_ = Positive(seconds); }
    float Speed() const { return speed_; }
    void SetSpeed(float unitsPerSecond) {
        speed_ = std::isfinite(unitsPerSecond) ? unitsPerSecond : 0;
    }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    size_t MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(size_t n) { maxParticles_ = n; }
    // Draws from a randomness of its own from now on, for an effect the player sets off
    // (a tap): the run's other draws then do not depend on how often it played.
    void UseOwnRandom(uint64_t seed);

protected:
    void Awake() override;
    void Update() override;

private:
    // Negative, NaN and infinite settings become 0 rather than poisoning every particle.
    static float Positive(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void Emit(size_t count);

    float duration_ = 1.0f;
    bool loop_ = false;
    float emissionRate_ = 10.0f;
    int burst_ = 0;
    float lifetime_ = 1.0f;
    float speed_ = 100.0f;
    bool playOnAwake_ = false;
    size_t maxParticles_ = 1000;

    bool playing_ = false;
    double playTime_ = 0.0;
    double emitDebt_ = 0.0;  // fractional particles owed by the rate
    std::vector<Particle> particles_;
    std::unique_ptr<Random> ownRandom_;  // null: the World's
};

}  // namespace engine
