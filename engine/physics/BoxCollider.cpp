/*
 * Describes the box by its centre and full size, unscaled.
 */
#include "engine/physics/BoxCollider.h"

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.center = center;
    s.size = size;
    return s;
}
