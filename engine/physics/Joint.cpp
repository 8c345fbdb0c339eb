/*
 * Registers a joint with PhysicsWorld while enabled, reports its last force and hashes the
 * settings common to all joints, which derived joints extend.
 */
#include "engine/physics/Joint.h"

#include <cstring>

#include "engine/physics/PhysicsWorld.h"

Joint::~Joint() {
    if (proxy_) PhysicsWorld::Get().Remove(this);
}

void Joint::OnEnable() { PhysicsWorld::Get().Add(this); }
void Joint::OnDisable() { PhysicsWorld::Get().Remove(this); }

Vector3 Joint::currentForce() const {
    // No constraint means no force to report.
    if (!proxy_ || !proxy_->constraint) return Vector3(0.f);
    return FromBt(proxy_->feedback.m_appliedForceBodyA);
}

uint64_t Joint::Mix(uint64_t h, float v) {
    // Hashes the float's bits, so 0 and -0 differ; the order of Mix calls matters as well.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;  // FNV-1a step
}

uint64_t Joint::SettingsHash() const {
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, anchor);
    h = Mix(h, axis);
    h = Mix(h, autoConfigureConnectedAnchor ? 1.f : 0.f);
    // An auto-configured anchor is ours to write, not a change.
    if (!autoConfigureConnectedAnchor) h = Mix(h, connectedAnchor);
    h = Mix(h, enableCollision ? 1.f : 0.f);
    return h;
}
