/*
 * Reads the hinge angle from Bullet in degrees and adds limits and motor to the settings hash.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/PhysicsWorld.h"

float HingeJoint::angle() const {
    const JointProxy* p = proxy();
    // Without a live constraint the angle reads as 0.
    if (!p || !p->constraint) return 0.f;
    return static_cast<btHingeConstraint*>(p->constraint.get())->getHingeAngle() * SIMD_DEGS_PER_RAD;
}

uint64_t HingeJoint::SettingsHash() const {
    uint64_t h = Joint::SettingsHash();
    h = Mix(h, useLimits ? 1.f : 0.f);
    h = Mix(Mix(h, limits.min), limits.max);
    h = Mix(h, useMotor ? 1.f : 0.f);
    h = Mix(Mix(h, motor.targetVelocity), motor.force);
    return h;
}
