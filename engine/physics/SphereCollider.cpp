/*
 * Packs the sphere's centre and radius into a ColliderShape value.
 */
#include "engine/physics/SphereCollider.h"

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}
