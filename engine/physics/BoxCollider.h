/*
 * A collider whose shape is a box with full edge lengths.
 */
#pragma once
#include "engine/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vector3 size{1.f};
    ColliderShape Shape() const override;
};
