#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/tween/Ease.h"

// Idle floating: each time the object is shown, after a short random pause it glides to an
// offset from where it stands and, with pingPongEffect, back and forth for as long as it lives.
class TweenEffect : public Component {
public:
    static constexpr float kMinPause = 0.2f;  // seconds of scaled time before the move
    static constexpr float kMaxPause = 1.f;

    // Configured as an offset from the start position; an absolute local position once awake.
    Vector3 targetPos{0.f};
    float _time = 1.f;
    Ease effect = Ease::InOutSine;
    bool pingPongEffect = true;

    void Awake() override;
    void OnBecameVisible() override;
    void OnDestroy() override;

    Vector3 StartPosition() const { return startPos_; }

private:
    Vector3 startPos_{0.f};
};
