#pragma once
#include <cmath>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class Rigidbody;
struct JointProxy;

// Components that want to hear that a joint on their object broke derive from this as well.
class JointBreakReceiver {
public:
    virtual ~JointBreakReceiver() = default;
    virtual void OnJointBreak(float breakForce) = 0;
};

// Ties the Rigidbody on this object to `connectedBody`, or to the world when that is empty.
// Settings are read before every physics step; changing one rebuilds the joint.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.f};          // in this object's local space
    Vector3 axis{1.f, 0.f, 0.f};  // in this object's local space
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0.f};  // in the connected body's space, or world space without one
    float breakForce = INFINITY;
    float breakTorque = INFINITY;
    bool enableCollision = false;  // between the two bodies

    bool IsBroken() const { return broken_; }
    // The constraint force of the last step (newtons).
    Vector3 currentForce() const;

    void OnEnable() override;
    void OnDisable() override;

    // Changes whenever a setting that shapes the joint changes.
    virtual uint64_t SettingsHash() const;

protected:
    const JointProxy* proxy() const { return proxy_; }
    static uint64_t Mix(uint64_t h, float v);
    static uint64_t Mix(uint64_t h, const Vector3& v) { return Mix(Mix(Mix(h, v.x), v.y), v.z); }

private:
    friend class PhysicsWorld;
    JointProxy* proxy_ = nullptr;
    bool broken_ = false;
};
