#pragma once
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// An interface pulse: a linear scale tween, restarted every frame, toward 1.5 while growing and
// toward 1.6 while shrinking; the direction turns when the scale's x is exactly at its goal.
class Rotate : public Component {
public:
    static constexpr float kGrowTo = 1.5f;
    static constexpr float kShrinkTo = 1.6f;

    float dur = 12.f;
    bool incre_Scale = true;
    bool decre_Scale = false;

    void Update() override;
    void OnDisable() override;

private:
    TweenHandle tween_;
};
