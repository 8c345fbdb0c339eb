#pragma once
#include "engine/core/Component.h"

class RectTransform;

// An interface spinner: turns its rectangle clockwise at a steady rate.
class RotateCircle : public Component {
public:
    static constexpr float kDegreesPerSecond = -60.f;  // about the rectangle's z axis

    Ref<RectTransform> _rect;

    void Start() override;
    void Update() override;
};
