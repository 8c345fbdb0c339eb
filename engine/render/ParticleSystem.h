#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Material.h"

enum class ParticleSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Box };

struct ParticleBurst {
    float time = 0.f;
    int count = 10;
};

// Billboard particles simulated on the CPU in scaled time. Each system draws from its own seeded
// generator, so effects never disturb the game's random numbers and runs repeat exactly.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position{0.f};
        Vector3 velocity{0.f};
        float age = 0.f;
        float lifetime = 1.f;
        float size = 1.f;
        float rotation = 0.f;
        Color color = Color::White();
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // Main module.
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.f;
    float startLifetimeRandom = 0.f;  // added at random, 0..this
    float startSpeed = 5.f;
    float startSpeedRandom = 0.f;
    float startSize = 1.f;
    float startSizeRandom = 0.f;
    Color startColor = Color::White();
    Color startColorAlt = Color::White();  // start colour is drawn between the two
    float gravityModifier = 0.f;
    float drag = 0.f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 200;
    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10.f;
    float rateOverDistance = 0.f;
    std::vector<ParticleBurst> bursts;
    // Shape: emits along the object's +z inside a cone, or in all directions from a sphere.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.f;
    float shapeRadius = 0.1f;
    Vector3 boxSize{1.f};
    // Over lifetime.
    Color endColor{1, 1, 1, 0};  // colour is multiplied from white toward this
    bool colorOverLifetime = true;
    float endSizeMultiplier = 1.f;

    std::shared_ptr<Material> material;
    int layer = -1;  // -1: the object's layer

    void Play();
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emissionEnabled; }
    bool isPaused() const { return paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // World-space position of a particle (local systems follow their object).
    Vector3 WorldPosition(const Particle& p) const;

    void Awake() override;
    void LateUpdate() override;
    // Advances by dt (the frame calls it with scaled time); public for tests and warm-up.
    void Simulate(float dt);

    static const std::vector<ParticleSystem*>& All();

private:
    float Next01();
    void Spawn(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    float elapsed_ = 0.f;
    float emitDebt_ = 0.f;
    std::size_t nextBurst_ = 0;
    Vector3 lastPosition_{0.f};
    bool hasLastPosition_ = false;
    uint64_t rng_;
};
