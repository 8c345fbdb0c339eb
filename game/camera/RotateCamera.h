#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Transform;

// Orbits its object about the world's vertical axis while the pointer drags sideways over the
// view (not over the interface).
class RotateCamera : public Component {
public:
    bool freeze = false;
    float speed = 1.f;  // degrees per pixel of horizontal pointer movement
    Ref<Transform> trans;
    float angle = 0.f;

    void Start() override;
    void Update() override;

private:
    float lastPointerX_ = 0.f;
};
