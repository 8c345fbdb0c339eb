#pragma once
#include <vector>

#include "engine/core/Component.h"

class Rigidbody;
class Transform;

// Inside the crash model: lets the vehicle fall apart and its driver tumble free of it. The bike's
// forks and wheels let go at once; a car's wheels too, while its doors, bonnet and tailgate first
// swing open on their hinges and tear off a moment later.
class BreakVehicle : public Component {
public:
    Ref<Transform> rearFork, rearWheel, frontWheel, frontFork;  // carry the joints
    Ref<Rigidbody> body;
    Ref<Transform> hips;                 // the rider's hips, for the crash camera
    Ref<Transform> ragdoll;              // the rider
    std::vector<Ref<Transform>> wheels;  // a car's wheels, each with its joint to the body
    std::vector<Ref<Transform>> panels;  // a car's doors, bonnet and tailgate on their hinges

    // The rider needs a moment to leave the frame before the two can touch again.
    static constexpr float kSeparationTime = 1.f;
    // A panel holds against its own swing but not against a hard knock...
    static constexpr float kPanelBreakForce = 400.f;
    // ...and whatever still hangs on by then comes off.
    static constexpr float kPanelTearTime = 0.4f;

    void Awake() override;

private:
    Routine RestoreCollisions();
    Routine TearPanels();
};
