#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

struct BodyProxy;

enum class ForceMode {
    Force,           // over one physics step: dv = F * dt / mass
    Acceleration,    // over one physics step, ignoring mass: dv = a * dt
    Impulse,         // at once: dv = J / mass
    VelocityChange,  // at once, ignoring mass
};

// Axes held still in world space.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// A simulated body. Its colliders are the ones on its object and below (down to the next body).
// Fields are read before every physics step. Dynamic bodies write their pose into the transform
// after each step; kinematic ones follow their transform (or MovePosition / MoveRotation).
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.f;
    float drag = 0.f;           // linear, per second
    float angularDrag = 0.05f;  // per second
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second, world space
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // For kinematic bodies: the pose reached at the end of the next physics step.
    // A dynamic body is placed there at once.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void AddVelocityChange(const Vector3& dv);

    BodyProxy* proxy_ = nullptr;
    // Waiting for the next step (or for the body to exist).
    Vector3 pendingVelocityChange_{0.f};
    Vector3 pendingTorqueImpulse_{0.f};
    Vector3 pendingAngularChange_{0.f};
    Vector3 velocity_{0.f};
    Vector3 angularVelocity_{0.f};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0.f};
    Quaternion moveRotation_{1.f, 0.f, 0.f, 0.f};
    bool sleepRequested_ = false;
};
