#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// The physics world's settings and queries. Queries see the transforms as they are now.
class Physics {
public:
    static Vector3 gravity;  // (0, -9.81, 0) in a fresh world

    // Layers a and b stop colliding, triggering and touching (both ways).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // The nearest collider on the ray. Triggers are skipped unless hitTriggers.
    // An infinite maxDistance is taken as 10 000 units.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = INFINITY,
                        uint32_t layerMask = LayerMask::DefaultRaycastLayers, bool hitTriggers = false);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
                        uint32_t layerMask = LayerMask::DefaultRaycastLayers, bool hitTriggers = false);
    // Every collider touching the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = LayerMask::Everything, bool hitTriggers = true);
    // Copies changed transforms into the physics world now (queries do this themselves).
    static void SyncTransforms();
};
