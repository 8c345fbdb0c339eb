#pragma once
#include "engine/core/Component.h"

class Transform;

// A dropping-lane tile: its marks sink first, then the whole lane falls away behind the car.
class DroppingCubeTrigger : public Component {
public:
    Ref<Transform> droppingParentCube;
    Ref<Transform> droppingChildCube;
    float downRange_parent = 0.f;
    float downRange_Child = 0.f;
    float fallingTime_parent = 0.f;
    float child_fallingTime = 0.f;
};
