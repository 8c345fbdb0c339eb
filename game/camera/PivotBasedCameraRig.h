#pragma once
#include "engine/core/MathTypes.h"
#include "game/camera/AbstractTargetFollower.h"

// A follow rig whose camera hangs below a pivot among the rig's children.
class PivotBasedCameraRig : public AbstractTargetFollower {
public:
    Ref<Transform> m_Cam;
    Ref<Transform> m_Pivot;
    Vector3 m_LastTargetPosition{0.f};

    void Awake() override;
};
