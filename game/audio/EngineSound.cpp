/*
 * Turns the car's speed into a pitch, a loudness and a pan, and hands them to the sound manager.
 * Start jumps straight to the targets, Update eases towards them, and OnDisable stops the loop and
 * clears started_ so that the next Update with a car plays it again.
 */
#include "game/audio/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/SoundManager.h"
#include "game/vehicle/CarController.h"

CarController* EngineSound::Car() const { return gameObject()->GetComponent<CarController>(); }

float EngineSound::TargetPitch(float speed, bool drifting) const {
    // The floor of 1 keeps a zero reference speed from dividing. With the defaults, speed 150
    // gives 1.5, cut to 1.25, so the pitch is 0.7 + 0.75 * 1.25 = 1.6375, above topPitch.
    const float ratio = std::clamp(speed / std::max(referenceSpeed, 1.f), 0.f, 1.25f);
    return (idlePitch + (topPitch - idlePitch) * ratio) * (drifting ? driftRev : 1.f);
}

float EngineSound::TargetLoudness(float speed) const {
    // Loudness stops rising at the reference speed, where pitch still has room: speed 50 gives
    // 0.55 + 0.45 * 0.5 = 0.775.
    const float ratio = std::clamp(speed / std::max(referenceSpeed, 1.f), 0.f, 1.f);
    return idleLoudness + (1.f - idleLoudness) * ratio;
}

void EngineSound::Push(float pan) {
    SoundManager::EngineSpeed(pitch_, loudness_, pan);
    SoundManager::DriftStereoPan(pan);
}

void EngineSound::Start() {
    const CarController* car = Car();
    const float speed = car ? car->currentSpeed : 0.f;
    pitch_ = TargetPitch(speed, false);
    loudness_ = TargetLoudness(speed);
    // Pushed before the loop is played, so it does not begin with the source's earlier pitch and
    // level.
    Push(SoundManager::PanFor(transform()->position()));
    SoundManager::PlayEngine(SoundManager::SOUND_ENGINE);
    started_ = true;
}

void EngineSound::Update() {
    const CarController* car = Car();
    if (!car) return;
    if (!started_) {  // enabled again after a stop
        SoundManager::PlayEngine(SoundManager::SOUND_ENGINE);
        started_ = true;
    }
    // The share of the gap closed does not depend on the frame rate: 0.12 s at the default
    // response closes about 63%, in one step or in two of 0.06 s.
    const float k = 1.f - std::exp(-Time::unscaledDeltaTime / std::max(response, 1e-3f));
    // A paused game (time stands still) keeps the loop going, out of hearing.
    const float loud = Time::timeScale > 0.f ? TargetLoudness(car->currentSpeed) : 0.f;
    pitch_ += (TargetPitch(car->currentSpeed, car->isDrifting) - pitch_) * k;
    loudness_ += (loud - loudness_) * k;
    Push(SoundManager::PanFor(transform()->position()));
}

void EngineSound::OnDisable() {
    if (started_) SoundManager::stopEngine();
    started_ = false;
}
