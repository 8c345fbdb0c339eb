#pragma once
#include "engine/core/Component.h"

class CarController;

// The car's engine as heard: a loop played through the sound manager whose pitch and loudness
// follow the car's speed, placed left or right with the car (the drift loop goes with it).
class EngineSound : public Component {
public:
    // Pitch at a standstill and at the reference speed; in between it follows the speed.
    float idlePitch = 0.7f;
    float topPitch = 1.45f;
    float referenceSpeed = 100.f;
    // A drift holds the revs up a little while the tyres slide.
    float driftRev = 1.06f;
    float idleLoudness = 0.55f;
    // Seconds for pitch and loudness to follow a change of speed (unscaled: slow motion keeps it).
    float response = 0.12f;

    // The pitch and loudness the engine settles at for a speed.
    float TargetPitch(float speed, bool drifting) const;
    float TargetLoudness(float speed) const;
    float pitch() const { return pitch_; }
    float loudness() const { return loudness_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    CarController* Car() const;
    void Push(float pan);

    float pitch_ = 0.f;
    float loudness_ = 0.f;
    bool started_ = false;
};
