#pragma once
#include "engine/physics/Joint.h"

struct JointLimits {
    float min = 0.f;  // degrees
    float max = 0.f;
    bool operator==(const JointLimits&) const = default;
};

struct JointMotor {
    float targetVelocity = 0.f;  // degrees per second
    float force = 0.f;           // the most it may apply
    bool operator==(const JointMotor&) const = default;
};

// Turns about `axis` through `anchor`.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;

    // Degrees from the pose it was made in.
    float angle() const;

    uint64_t SettingsHash() const override;
};
