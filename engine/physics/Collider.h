#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Rigidbody;
struct ColliderProxy;

// What a collider looks like before the object's scale is applied.
struct ColliderShape {
    enum class Type : uint8_t { Box, Sphere, Capsule };
    Type type = Type::Box;
    Vector3 center{0.f};
    Vector3 size{1.f};    // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.f;   // capsule, end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

// A shape in the physics world. It belongs to the nearest Rigidbody on its object or above it;
// without one it is static. Fields are read before every physics step, so they can change at
// run time (a trigger can become solid).
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{0.f};  // in the object's local space

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the scaled shape.
    Bounds bounds() const;
    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    ColliderProxy* proxy_ = nullptr;
};
