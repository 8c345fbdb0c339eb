/*
 * Keeps one Bullet constraint per joint in step with the joint's settings and bodies. SyncJoint
 * decides whether to build, rebuild or wait, BuildJoint makes a hinge or a six-axis constraint,
 * and DestroyConstraint takes it out of the world again. After the simulation CheckJoints finds
 * constraints that Bullet disabled, marks their joints broken so that SyncJoint leaves them alone,
 * and queues the break for QueueDiff to pass on.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"

// Joints as Bullet constraints: built when both bodies exist, rebuilt when a setting changes,
// and reported once when Bullet breaks them.

namespace {
// Bullet compares an impulse, so the limit is force times step: 100 at a step of 0.02 gives 2.
// With both limits finite the smaller one counts; with neither the joint cannot break. Negative
// limits act as 0.
float Threshold(const Joint& j, float dt) {
    const bool force = std::isfinite(j.breakForce), torque = std::isfinite(j.breakTorque);
    if (!force && !torque) return SIMD_INFINITY;
    const float limit = force && torque ? std::min(j.breakForce, j.breakTorque) : force ? j.breakForce : j.breakTorque;
    return std::max(0.f, limit) * dt;
}

// Dividing a near-zero vector by its length would give a useless axis, so the fallback replaces
// it.
btVector3 SafeNormal(const Vector3& v, const Vector3& fallback) {
    const float len = glm::length(v);
    return ToBt(len > 1e-6f ? v / len : fallback);
}

float Limit(ConfigurableJointMotion m, float lo, float hi, bool upper) {
    switch (m) {
        case ConfigurableJointMotion::Locked:
            return 0.f;
        case ConfigurableJointMotion::Limited:
            return upper ? hi : lo;
        case ConfigurableJointMotion::Free:
            return upper ? -1.f : 1.f;  // lower above upper: free
    }
    return 0.f;
}
}  // namespace

void PhysicsWorld::SyncJoint(JointProxy& jp, float dt) {
    Joint* j = jp.joint;
    if (j->broken_) return;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyProxy* a = own ? own->proxy_ : nullptr;
    Rigidbody* other = j->connectedBody.get();
    BodyProxy* b = other ? other->proxy_ : nullptr;
    const uint64_t settings = j->SettingsHash();
    // The connected Rigidbody is compared as well as its proxy, because b is null both for a joint
    // to the world and for a connected body that is not registered.
    if (jp.constraint && (a != jp.a || b != jp.b || other != jp.connected || settings != jp.settings))
        DestroyConstraint(jp);
    if (!jp.constraint) {
        if (!a) {
            // The flag keeps the warning from being logged again at each sync.
            if (!jp.warned)
                Debug::LogWarning("Joint on '" + j->gameObject()->name + "' needs a Rigidbody on the same object");
            jp.warned = true;
            return;
        }
        if (!a->body || (other && (!b || !b->body))) return;  // waits for the bodies
        BuildJoint(jp, a, b, other, dt);
        // Hashed again because the value taken above predates what BuildJoint wrote; storing the
        // old one could cause a rebuild at the next sync.
        jp.settings = j->SettingsHash();  // auto-configured anchors are written back
    }
    // Refreshed each time because the threshold depends on dt. The constraint can still be null
    // here if the joint is of a type BuildJoint does not handle.
    if (jp.constraint) jp.constraint->setBreakingImpulseThreshold(Threshold(*j, dt));
}

void PhysicsWorld::BuildJoint(JointProxy& jp, BodyProxy* a, BodyProxy* b, Rigidbody* other, float dt) {
    Joint* j = jp.joint;
    btRigidBody& bodyA = *a->body;
    // Without a connected body the joint holds to Bullet's fixed body; the identity pose below
    // then makes pivotB a world position.
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform poseA = bodyA.getWorldTransform();
    const btTransform poseB = b ? bodyB.getWorldTransform() : btTransform::getIdentity();
    const Vector3 scaleA = j->transform()->lossyScale();
    const Vector3 scaleB = other ? other->transform()->lossyScale() : Vector3(1.f);
    // Anchors are stored in unscaled local units while the body pose carries no scale: an anchor
    // of (0, 1, 0) at scale 2 becomes (0, 2, 0).
    const btVector3 pivotA = ToBt(j->anchor * scaleA);
    btVector3 pivotB;
    if (j->autoConfigureConnectedAnchor) {
        // Picks the point on B where A's anchor is now, so the joint starts without pulling.
        pivotB = poseB.inverse() * (poseA * pivotA);
        const Vector3 p = FromBt(pivotB);
        // Undoes the scale for storage: 3 at scale 2 is kept as 1.5, which multiplies back to 3.
        // An axis with zero scale stores 0 instead of dividing by it.
        j->connectedAnchor = Vector3(scaleB.x != 0 ? p.x / scaleB.x : 0, scaleB.y != 0 ? p.y / scaleB.y : 0,
                                     scaleB.z != 0 ? p.z / scaleB.z : 0);
    } else {
        pivotB = ToBt(j->connectedAnchor * scaleB);
    }
    const btVector3 axisA = SafeNormal(j->axis, Vector3(1, 0, 0));
    const btVector3 axisWorld = poseA.getBasis() * axisA;

    if (auto* hinge = dynamic_cast<HingeJoint*>(j)) {
        // For a rotation the transpose is the inverse, so this brings the world axis into B's
        // space.
        const btVector3 axisB = poseB.getBasis().transpose() * axisWorld;
        auto c = std::make_unique<btHingeConstraint>(bodyA, bodyB, pivotA, pivotB, axisA, axisB);
        if (hinge->useLimits) c->setLimit(hinge->limits.min * SIMD_RADS_PER_DEG, hinge->limits.max * SIMD_RADS_PER_DEG);
        if (hinge->useMotor)
            c->enableAngularMotor(true, hinge->motor.targetVelocity * SIMD_RADS_PER_DEG,
                                  std::max(0.f, hinge->motor.force) * dt);
        jp.constraint = std::move(c);
    } else if (auto* cj = dynamic_cast<ConfigurableJoint*>(j)) {
        const btVector3 x = axisA;
        btVector3 y = SafeNormal(cj->secondaryAxis, Vector3(0, 1, 0));
        // Removes the part of y that lies along x, leaving the two perpendicular. With x (1, 0, 0)
        // and y along (1, 1, 0), only the Y part remains, and normalizing makes it (0, 1, 0).
        y = y - x * x.dot(y);
        if (y.length2() < 1e-8f)
            y = x.dot(btVector3(0, 1, 0)) > 0.9f ? btVector3(1, 0, 0).cross(x) : btVector3(0, 1, 0).cross(x);
        y.normalize();
        const btVector3 z = x.cross(y);
        // The constructor takes rows, so x, y and z end up as the columns, which are the axes of
        // the joint frame.
        const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        const btTransform frameA(basis, pivotA);
        btTransform frameB = poseB.inverse() * (poseA * frameA);
        // The orientation matches A's frame as it is now, so the current pose counts as zero
        // angle. The origin comes from pivotB, which differs from A's anchor when the connected
        // anchor was set by hand.
        frameB.setOrigin(pivotB);
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
        const ConfigurableJointMotion lin[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
        for (int i = 0; i < 3; ++i)
            c->setLimit(i, Limit(lin[i], -cj->linearLimit, cj->linearLimit, false),
                        Limit(lin[i], -cj->linearLimit, cj->linearLimit, true));
        const float r = SIMD_RADS_PER_DEG;
        // Indices 3 to 5 are the angular axes, in radians. X has separate low and high limits; Y
        // and Z are symmetric.
        c->setLimit(3, Limit(cj->angularXMotion, cj->lowAngularXLimit * r, cj->highAngularXLimit * r, false),
                    Limit(cj->angularXMotion, cj->lowAngularXLimit * r, cj->highAngularXLimit * r, true));
        c->setLimit(4, Limit(cj->angularYMotion, -cj->angularYLimit * r, cj->angularYLimit * r, false),
                    Limit(cj->angularYMotion, -cj->angularYLimit * r, cj->angularYLimit * r, true));
        c->setLimit(5, Limit(cj->angularZMotion, -cj->angularZLimit * r, cj->angularZLimit * r, false),
                    Limit(cj->angularZMotion, -cj->angularZLimit * r, cj->angularZLimit * r, true));
        jp.constraint = std::move(c);
    } else {
        return;
    }
    // Bullet writes through this pointer during the step, so the feedback lives in the proxy,
    // which outlasts the constraint. CheckJoints reads it.
    jp.feedback = btJointFeedback{};
    jp.constraint->setJointFeedback(&jp.feedback);
    jp.constraint->enableFeedback(true);
    jp.constraint->setBreakingImpulseThreshold(Threshold(*j, dt));
    // The flag is inverted because Bullet's parameter disables collisions between the linked
    // bodies.
    world_->addConstraint(jp.constraint.get(), !j->enableCollision);
    // A sleeping body would not react to its new constraint until something else woke it.
    bodyA.activate(true);
    if (b) bodyB.activate(true);
    jp.a = a;
    jp.b = b;
    jp.connected = other;
}

void PhysicsWorld::DestroyConstraint(JointProxy& jp) {
    if (!jp.constraint) return;
    // The world holds a plain pointer, so the constraint must leave it before being freed.
    world_->removeConstraint(jp.constraint.get());
    jp.constraint.reset();
    jp.a = jp.b = nullptr;
    jp.connected = nullptr;
}

void PhysicsWorld::CheckJoints() {
    for (auto& jp : joints_) {
        // Bullet disables a constraint whose impulse passes the threshold; that is the sign of a
        // break.
        if (!jp->constraint || jp->constraint->isEnabled()) continue;
        float force = jp->feedback.m_appliedForceBodyA.length();
        // A break with no linear force reports the torque instead.
        if (force <= 0.f) force = jp->feedback.m_appliedTorqueBodyA.length();
        DestroyConstraint(*jp);
        jp->joint->broken_ = true;
        jointBreaks_.push_back({EventKind::JointBreak, false, 0, nullptr, nullptr, jp->joint, force});
    }
}
