#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// Drifts its object around its starting place: a new random goal inside a small sphere now and
// then, approached smoothly.
class SmoothRandomPosition : public Component {
public:
    // A goal drawn at the start itself would be waited on for ever (1 / 0 s): draw again this
    // soon instead.
    static constexpr float kRedrawWhenStill = 0.1f;

    float speed = 0.5f;
    float range = 0.2f;
    Vector3 position{0.f};  // the starting local position
    Vector3 offset{0.f};    // the last draw
    float mag = 1.f;
    float time = 0.1f;  // seconds to the next draw
    float spd = 0.f;

    void Start() override;
    void Update() override;

private:
    void Draw();
    Vector3 target_{0.f};
};
