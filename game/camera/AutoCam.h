#pragma once
#include "engine/core/MathTypes.h"
#include "game/camera/PivotBasedCameraRig.h"

// The run's camera rig: moves toward the car and turns toward its heading with its own
// smoothing, nearly stops turning while the car spins fast, and stands still during a crash.
class AutoCam : public PivotBasedCameraRig {
public:
    float m_MoveSpeed = 3.f;
    float m_TurnSpeed = 1.f;
    float m_RollSpeed = 0.2f;
    bool m_FollowVelocity = false;
    bool m_FollowTilt = true;
    float m_SpinTurnLimit = 90.f;  // degrees per second
    float m_TargetVelocityLowerLimit = 4.f;
    float m_SmoothTurnTime = 0.2f;
    Vector3 m_RollUp{0.f, 1.f, 0.f};

    float m_LastFlatAngle = 0.f;
    float m_CurrentTurnAmount = 0.f;
    float m_TurnSpeedVelocityChange = 0.f;

    void FollowTarget(float deltaTime) override;
};
