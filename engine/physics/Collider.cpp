/*
 * Registers a collider with PhysicsWorld while it is enabled and works out its world-space box
 * from Shape() and the object's transform.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

Collider::~Collider() {
    // A remaining proxy means the world still knows this collider, so it must be removed before
    // the memory goes.
    if (proxy_) PhysicsWorld::Get().Remove(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Add(this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(this); }

Rigidbody* Collider::attachedRigidbody() const {
    if (!gameObject()) return nullptr;
    return gameObject()->GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    const ColliderShape s = Shape();
    const Transform* t = transform();
    const Vector3 a = glm::abs(t->lossyScale());
    Vector3 half{0.f};
    switch (s.type) {
        case ColliderShape::Type::Box:
            half = glm::abs(s.size) * a * 0.5f;
            break;
        case ColliderShape::Type::Sphere:
            half = Vector3(std::fabs(s.radius) * std::max({a.x, a.y, a.z}));
            break;
        case ColliderShape::Type::Capsule: {
            const int d = std::clamp(s.direction, 0, 2);
            const float across = d == 0 ? std::max(a.y, a.z) : d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            const float r = std::fabs(s.radius) * across;
            half = Vector3(r);
            // Radius 0.5, height 2 along y and scale (2, 3, 1) give r = 1 and half (1, 3, 1). The
            // max keeps a short capsule at least a sphere.
            half[d] = std::max(r, 0.5f * std::fabs(s.height) * a[d]);
            break;
        }
    }
    const glm::mat3 m = glm::mat3_cast(t->rotation());
    Vector3 extent{0.f};
    // Absolute values give the extent of the rotated box: half (2, 1, 1) turned 90 degrees about z
    // becomes (1, 2, 1).
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) extent[row] += std::fabs(m[col][row]) * half[col];
    const Vector3 c = t->TransformPoint(s.center);
    return Bounds{c - extent, c + extent};
}
