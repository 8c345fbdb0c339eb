#pragma once
#include "engine/core/Component.h"

class Material;

// A warning lamp that pulses between grey and white.
class Siren : public Component {
public:
    static constexpr float kGrey = 100.f / 255.f;
    static constexpr float kTurnUp = 101.f / 255.f;    // red at or below: brighten again
    static constexpr float kTurnDown = 254.f / 255.f;  // red at or above: dim again

    Material* mat = nullptr;  // its renderer's own material, taken before the first frame
    int fadeDirection = -1;   // -1 dimming, +1 brightening
    float speed = 25.f;

    void Start() override;
    void Update() override;
};
