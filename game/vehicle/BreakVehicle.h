#pragma once
#include "engine/core/Component.h"

class Rigidbody;
class Transform;

// Inside the crash model: lets the vehicle fall apart at once and the rider tumble free of it.
class BreakVehicle : public Component {
public:
    Ref<Transform> rearFork, rearWheel, frontWheel, frontFork;  // carry the joints
    Ref<Rigidbody> body;
    Ref<Transform> hips;     // the rider's hips, for the crash camera
    Ref<Transform> ragdoll;  // the rider

    // The rider needs a moment to leave the frame before the two can touch again.
    static constexpr float kSeparationTime = 1.f;

    void Awake() override;

private:
    Routine RestoreCollisions();
};
