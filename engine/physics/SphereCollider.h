/*
 * A collider that describes itself by one radius, 0.5 by default.
 */
#pragma once
#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape Shape() const override;
};
