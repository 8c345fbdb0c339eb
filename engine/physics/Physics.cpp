/*
 * Forwards the static physics calls to the single PhysicsWorld instance, which does the work and
 * keeps the layer masks. The gravity value is the one piece of state held here.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

// Read whenever a Bullet world is created; a world reset puts this value back before it builds the
// new one.
Vector3 Physics::gravity{0.f, -9.81f, 0.f};

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().IgnoreLayers(a, b, ignore); }

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Ignored wraps its arguments into 0-31, so without this check layer 32 would answer for layer
    // 0.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return PhysicsWorld::Get().Ignored(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
    // Filled and then dropped: this overload reports only whether something was hit.
    RaycastHit hit;
    return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, hitTriggers);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }
