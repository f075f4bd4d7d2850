/*
 * Ages, moves and emits particles once per Update, and applies the play controls to one effect or
 * to its active subtree. Play restarts the clock and the owed fraction, then emits the burst at
 * once. Update moves what is in flight before it emits, so new particles start the frame at the
 * origin with age 0.
 */
#include "platform/engine/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

template <typename F>
void ParticleEffect::ForSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    // Inactive children get no Update to age their particles, so they are left alone.
    for (ParticleEffect* e : Owner().GetComponentsInChildren<ParticleEffect>())
        if (e != this) f(*e);
}

void ParticleEffect::Awake() {
    // Itself only: a child with the flag set starts in its own Awake.
    if (playOnAwake_) Play(false);
}

void ParticleEffect::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEffect& e) {
        e.playing_ = true;
        e.playTime_ = 0.0;
        e.emitDebt_ = 0.0;
        e.Emit(static_cast<size_t>(e.burst_));
    });
}

void ParticleEffect::Stop(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEffect& e) { e.playing_ = false; });
}

void ParticleEffect::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleEffect& e) {
        e.playing_ = false;
        e.particles_.clear();
    });
}

void ParticleEffect::UseOwnRandom(uint64_t seed) {
    ownRandom_ = std::make_unique<Random>(seed);
}

// Stops quietly at maxParticles_, so a full effect drops the rest of the count.
void ParticleEffect::Emit(size_t count) {
    Vec2 origin = Owner().WorldPosition();
    Random& random = ownRandom_ ? *ownRandom_ : Random::Of(GetWorld());
    for (size_t i = 0; i < count && particles_.size() < maxParticles_; ++i) {
        auto a = static_cast<float>(random.Uniform(0.0, 2.0 * std::numbers::pi));
        particles_.push_back({origin, Vec2{std::cos(a), std::sin(a)} * speed_, 0.0f});
    }
}

void ParticleEffect::Update() {
    double delta = GetWorld().Clock().delta;
    auto step = static_cast<float>(delta);
    for (Particle& p : particles_) {
        p.age += step;
        p.position = p.position + p.velocity * step;
    }
    // The slacks keep summed frame deltas (1/60 is not exact) from costing a frame or a
    // particle at the boundaries.
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime_ - 1e-5f; });
    if (!playing_) return;

    // Emit for the part of this frame that lies inside the duration.
    double before = playTime_;
    playTime_ += delta;
    // With duration 1, before 0.95 and delta 0.1, min(1.05, 1) - 0.95 leaves 0.05 s of emission.
    double emitting =
        loop_ ? delta : std::max(0.0, std::min(playTime_, double{duration_}) - before);
    // At rate 10 and 60 frames a second the debt grows by about 0.167, so one particle leaves on
    // every sixth frame.
    emitDebt_ += emitting * emissionRate_;
    double whole = std::floor(emitDebt_ + 1e-6);
    emitDebt_ -= whole;
    // Capped before the cast, since a huge rate could give a value size_t cannot hold.
    Emit(static_cast<size_t>(std::min(whole, static_cast<double>(maxParticles_))));
    if (!loop_ && playTime_ >= duration_ - 1e-6) playing_ = false;
}

}  // namespace engine
