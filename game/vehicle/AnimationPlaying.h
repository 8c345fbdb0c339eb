#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animation;
class AnimationState;

// The driver leans into the drift: two additive lean poses ("LEFT", "RIGHT") on the animated
// figure, driven by the car's drift side, or by the phone's tilt (the horizontal axis on a
// desktop) while it runs straight. The lean follows its target smoothly, at the same pace at any
// frame rate.
class AnimationPlaying : public Component {
public:
    static constexpr int kLeanLayer = 10;
    static constexpr float kDriftRate = 20.f;  // per second, toward the drift side
    static constexpr float kTiltRate = 60.f;   // per second, toward half the tilt

    AnimationState* leanLeft = nullptr;
    AnimationState* leanRight = nullptr;
    float inputSteer = 0.f;  // -1 .. 1
    float animValue = 0.f;   // the last tilt target
    bool mobile = false;

    void Start() override;
    void Update() override;

private:
    Ref<Animation> animation_;
};
