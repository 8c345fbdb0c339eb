/*
 * The component's side of a body: it passes calls to Bullet when a Bullet body exists and
 * otherwise keeps the values for later. The proxy comes from PhysicsWorld, but its body is created
 * only at the next sync, so methods go through Live() to cover both gaps. Forces and torques are
 * summed in pending fields instead of being applied here.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

Rigidbody::~Rigidbody() {
    // Covers a component destroyed while still registered, so the world is not left with a
    // dangling pointer.
    if (proxy_) PhysicsWorld::Get().Remove(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(this); }

namespace {
btRigidBody* Live(BodyProxy* p) { return p && p->body ? p->body.get() : nullptr; }
}  // namespace

Vector3 Rigidbody::velocity() const {
    // Bullet's value wins while there is a body; velocity_ holds just the last value set, which
    // Rebuild() uses to start a new body.
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    // On a kinematic body the value is stored but not passed on, since its speed follows from its
    // poses.
    if (btRigidBody* b = Live(proxy_); b && !isKinematic) {
        b->setLinearVelocity(ToBt(v));
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = Live(proxy_); b && !isKinematic) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    // Between a transform edit and the next sync this can differ from the transform's position.
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* b = Live(proxy_)) return FromBt(b->getWorldTransform().getRotation());
    return transform()->rotation();
}

void Rigidbody::AddVelocityChange(const Vector3& dv) { pendingVelocityChange_ += dv; }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Avoids dividing by zero. For Force, 10 on mass 2 with dt 0.02 adds 0.1 to the velocity.
    const float m = mass > 0.f ? mass : 1e-4f;
    switch (mode) {
        case ForceMode::Force:
            AddVelocityChange(force * (Time::fixedDeltaTime / m));
            break;
        case ForceMode::Acceleration:
            AddVelocityChange(force * Time::fixedDeltaTime);
            break;
        case ForceMode::Impulse:
            AddVelocityChange(force / m);
            break;
        case ForceMode::VelocityChange:
            AddVelocityChange(force);
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // The turning part: r x J as a torque impulse (mass-free modes scale J by the mass).
    const float m = mass > 0.f ? mass : 1e-4f;
    Vector3 j = force;
    if (mode == ForceMode::Force)
        j *= Time::fixedDeltaTime;
    else if (mode == ForceMode::Acceleration)
        j *= Time::fixedDeltaTime * m;
    else if (mode == ForceMode::VelocityChange)
        j *= m;
    // The arm starts at the body's origin. A Force of 10 over 0.02 is an impulse of 0.2; at right
    // angles to an arm of 3 it adds 0.6.
    pendingTorqueImpulse_ += glm::cross(worldPoint - position(), j);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    // Force and Impulse collect as torque impulses, which depend on inertia; the other two collect
    // as direct changes of angular velocity.
    switch (mode) {
        case ForceMode::Force:
            pendingTorqueImpulse_ += torque * Time::fixedDeltaTime;
            break;
        case ForceMode::Impulse:
            pendingTorqueImpulse_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularChange_ += torque * Time::fixedDeltaTime;
            break;
        case ForceMode::VelocityChange:
            pendingAngularChange_ += torque;
            break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    // A later call before the sync replaces this one; requests do not add up.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
    btRigidBody* b = Live(proxy_);
    if (!b) {
        // Without a body the wish is remembered for Rebuild(), unless WakeUp() cancels it first.
        sleepRequested_ = true;
        return;
    }
    if (isKinematic) return;
    // Speeds are cleared so that the body does not resume its old motion when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (btRigidBody* b = Live(proxy_); b && !isKinematic) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    if (btRigidBody* b = Live(proxy_)) return b->getActivationState() == ISLAND_SLEEPING;
    return sleepRequested_;
}
