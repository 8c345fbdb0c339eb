/*
 * Asks Bullet's world for the nearest collider along a ray or for the colliders that touch a
 * sphere. Both methods run Sync() first, so edits to components and transforms since the last step
 * count. Bullet then reports hits to a callback, which uses Resolve() to turn an object and child
 * index into a ColliderProxy. Layer and trigger tests happen there, per collider, because one
 * body's compound can hold colliders of different layers.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

// Questions asked of the world between steps: raycasts and sphere overlaps.

namespace {
// An infinite ray is this long; Bullet loses precision on longer ones.
constexpr float kLongestRay = 10000.f;

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world = nullptr;
    uint32_t mask = 0;
    bool triggers = false;
    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0};

    // Replaces Bullet's group and mask test. Group 0 marks objects added with detection off and
    // bodies without solids.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_collisionFilterGroup != 0; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet passes the child index in m_triangleIndex; a plain convex shape
        // brings no shape info, hence -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* cp = world->Resolve(r.m_collisionObject, child);
        // Returning the unchanged fraction leaves the ray unclipped, so a rejected collider does
        // not hide one behind it.
        if (!cp || (cp->trigger && !triggers) || !(mask & (1u << (cp->layer & 31)))) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = cp;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world = nullptr;
    const btCollisionObject* query = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    std::vector<ColliderProxy*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_collisionFilterGroup != 0; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Points with a positive distance are near but not touching; exactly 0 counts as an
        // overlap.
        if (cp.getDistance() > 0.f) return 0;
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* w = firstIsQuery ? w1 : w0;
        int child = w->m_index >= 0 ? w->m_index : (firstIsQuery ? index1 : index0);
        ColliderProxy* p = world->Resolve(w->getCollisionObject(), child);
        if (!p || (p->trigger && !triggers) || !(mask & (1u << (p->layer & 31)))) return 0;
        // One collider can report several contact points but is listed once.
        if (std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t mask, bool hitTriggers) {
    hit = RaycastHit{};
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(len > 1e-8f) || !(maxDistance > 0.f)) return false;
    Sync();
    const float reach = std::isfinite(maxDistance) ? maxDistance : kLongestRay;
    const Vector3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    RayCallback cb;
    cb.world = this;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    world_->rayTest(from, to, cb);
    if (!cb.hit) return false;
    hit.collider = cb.hit->collider;
    // The fraction is of the whole ray: 0.25 of a reach of 50 is a distance of 12.5, whatever the
    // length of direction.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    const btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : btVector3(0, 0, 0);
    hit.normal = FromBt(n);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t mask,
                                                   bool hitTriggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0.f)) return out;
    Sync();
    // A radius of 0 is accepted and tested as a tiny sphere.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.world = this;
    cb.query = &query;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    world_->contactTest(&query, cb);
    for (ColliderProxy* p : cb.found) out.push_back(p->collider);
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return ColliderId(a) < ColliderId(b); });
    return out;
}
