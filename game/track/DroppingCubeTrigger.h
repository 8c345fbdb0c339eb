#pragma once
#include "engine/core/Component.h"

class Collider;
class Transform;

// A dropping-lane tile: its marks sink first, then the whole lane falls away. Any volume that
// enters sets it off, every time.
class DroppingCubeTrigger : public Component {
public:
    static constexpr float kParentDelay = 0.2f;  // scaled seconds between the marks and the lane

    Ref<Transform> droppingParentCube;
    Ref<Transform> droppingChildCube;
    float downRange_parent = 0.f;
    float downRange_Child = 0.f;
    float fallingTime_parent = 0.f;
    float child_fallingTime = 0.f;

    void OnTriggerEnter(Collider& other) override;

private:
    Routine DropParentAfter(float delay);
};
