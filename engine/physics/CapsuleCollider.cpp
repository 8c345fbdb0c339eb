/*
 * Describes the capsule by centre, radius, full height and axis, all unscaled.
 */
#include "engine/physics/CapsuleCollider.h"

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}
