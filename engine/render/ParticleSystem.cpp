/*
 * Emits, moves and retires billboard particles on the CPU. Each LateUpdate passes the scaled frame
 * time to Simulate, which ages and moves the existing particles, drops the expired ones and then,
 * while the system is playing, turns rates and bursts into Spawn calls. Particles spawned there
 * therefore make their first move on the following step. Bursts are read through one advancing
 * index that waits at the first entry not yet due, so the list needs ascending times.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BlockPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include "engine/core/InstanceList.h"

namespace {
InstanceList<ParticleSystem>& Registry() {
    static InstanceList<ParticleSystem> all;
    return all;
}

// Seeds count from the last world reset, so a run started the same way makes the same effects.
class ParticleSeeds : public EngineSystem {
public:
    uint64_t next = 0;
    void OnWorldReset() override { next = 0; }
};
uint64_t NextSeed() {
    static ParticleSeeds seeds;
    // The static initialiser runs once, on the first seed request, so the reset hook is registered
    // a single time however many systems are made.
    static const bool registered = (World::RegisterSystem(&seeds), true);
    (void)registered;
    // The multiplier is odd, so different counter values give different seeds until the 64-bit
    // counter wraps.
    return 0x9E3779B97F4A7C15ull ^ (++seeds.next * 0x2545F4914F6CDD1Dull);
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(NextSeed()) { Registry().Add(this); }
ParticleSystem::~ParticleSystem() {
    Registry().Remove(this);
    block_pool::VectorStash<std::vector<Particle>>::Keep(particles_);  // a burst made later takes it
}
const std::vector<ParticleSystem*>& ParticleSystem::All() { return Registry().All(); }

// One xorshift step, of which the top 24 bits are kept. Dividing by 2^24 fits a float exactly, so
// the result can be 0 but never reaches 1.
float ParticleSystem::Next01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<float>(rng_ >> 40) / 16777216.f;
}

void ParticleSystem::Awake() {
    // A negative limit would turn into a huge size in the cast. Reserving the full limit here
    // spares Spawn from reallocating unless maxParticles is raised later.
    const auto room = static_cast<std::size_t>(std::max(0, maxParticles));
    block_pool::VectorStash<std::vector<Particle>>::FillAtLeast(particles_, room);
    particles_.reserve(room);
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling this on a paused system resumes it where it was; only a stopped one starts again
    // from time zero with its bursts rearmed.
    if (!playing_) {
        elapsed_ = 0.f;
        nextBurst_ = 0;
        emitDebt_ = 0.f;
        hasLastPosition_ = false;
    }
    playing_ = true;
    paused_ = false;
}

// Without clear, the particles already out keep moving and ageing in Simulate until their
// lifetimes end.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    paused_ = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() { paused_ = true; }
void ParticleSystem::Clear() { particles_.clear(); }
void ParticleSystem::Emit(int count) { Spawn(count); }

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : transform()->TransformPoint(p.position);
}

// Particles over the maxParticles limit are dropped, not postponed: Simulate has already taken
// them off its debt.
void ParticleSystem::Spawn(int count) {
    const Transform* t = transform();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vector3 dir, offset{0.f};
        if (shape == ParticleShape::Sphere) {
            // A uniform height plus a uniform angle spreads directions evenly over the sphere,
            // without crowding at the poles. The max keeps rounding from handing sqrt a negative
            // number.
            const float z = Next01() * 2.f - 1.f, a = Next01() * 2.f * Mathf::PI;
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            offset = dir * shapeRadius * Next01();
        } else if (shape == ParticleShape::Box) {
            offset = Vector3(Next01() - 0.5f, Next01() - 0.5f, Next01() - 0.5f) * boxSize;
            dir = {0, 0, 1};
        } else {
            // The square root spreads directions evenly over the cone's cross-section instead of
            // bunching them at the axis. The same angle places the offset, so a particle starts on
            // the side it leans towards.
            const float spread = std::tan(shapeAngle * Mathf::Deg2Rad) * std::sqrt(Next01());
            const float a = Next01() * 2.f * Mathf::PI;
            dir = Vec3::Normalized({spread * std::cos(a), spread * std::sin(a), 1.f});
            offset = Vector3(std::cos(a), std::sin(a), 0.f) * shapeRadius * Next01();
        }
        const float speed = startSpeed + startSpeedRandom * Next01();
        p.lifetime = std::max(0.01f, startLifetime + startLifetimeRandom * Next01());
        p.size = startSize + startSizeRandom * Next01();
        p.rotation = Next01() * 360.f;
        p.color = Color::Lerp(startColor, startColorAlt, Next01());
        if (simulationSpace == ParticleSpace::World) {
            p.position = t->TransformPoint(offset);
            p.velocity = t->TransformDirection(dir) * speed;
        } else {
            p.position = offset;
            p.velocity = dir * speed;
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.f) return;
    // Age and move.
    const Vector3 gravity(0.f, -9.81f * gravityModifier, 0.f);
    // Local particles store velocity in the object's axes, so gravity is turned into those axes to
    // keep pulling down in the world.
    const Vector3 localGravity =
        simulationSpace == ParticleSpace::World ? gravity : transform()->InverseTransformDirection(gravity);
    // Clamped so strong drag stops a particle instead of reversing it: drag 5 with dt 0.25 would
    // give -0.25.
    const float dragFactor = std::max(0.f, 1.f - drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + localGravity * dt) * dragFactor;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    elapsed_ += dt;
    if (emissionEnabled) {
        // Fractions carry over between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
        // seventh reaches 1.12, spawns one and keeps 0.12.
        emitDebt_ += rateOverTime * dt;
        if (rateOverDistance > 0.f) {
            const Vector3 pos = transform()->position();
            // The first step after a fresh start only records the position, so a move made while
            // stopped emits nothing.
            if (hasLastPosition_) emitDebt_ += rateOverDistance * glm::length(pos - lastPosition_);
            lastPosition_ = pos;
            hasLastPosition_ = true;
        }
        const int n = static_cast<int>(emitDebt_);
        if (n > 0) {
            emitDebt_ -= static_cast<float>(n);
            Spawn(n);
        }
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= elapsed_) Spawn(bursts[nextBurst_++].count);
    }
    if (elapsed_ >= duration) {
        if (looping) {
            // Keeps the overshoot so loops do not drift: 5.02 with a duration of 5 continues at
            // 0.02.
            elapsed_ = std::fmod(elapsed_, std::max(0.001f, duration));
            nextBurst_ = 0;
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }
