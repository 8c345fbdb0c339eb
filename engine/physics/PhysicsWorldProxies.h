#pragma once
// What the physics world keeps in Bullet for each component, and the conversions its source
// files share. Only engine/physics includes this header.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

// What a Bullet object's user index says its user pointer is.
constexpr int kColliderObject = 1;  // a ColliderProxy
constexpr int kBodyObject = 2;      // a BodyProxy

struct BodyProxy;

// Proxies come and go with every piece of track: their memory is recycled.
struct PooledProxy {
    static void* operator new(std::size_t size) { return block_pool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { block_pool::Give(p, size); }
};

struct ColliderProxy : PooledProxy {
    Collider* collider = nullptr;
    std::size_t index = 0;  // in PhysicsWorld::colliders_
    bool placed = false;    // present in Bullet, as a compound child or as its own object
    BodyProxy* body = nullptr;
    // As built.
    ColliderShape shape;
    Vector3 scale{1.f};
    bool trigger = false;
    int layer = 0;
    uint64_t version = 0;
    std::unique_ptr<btConvexShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // static colliders, and triggers that ride on a body
    bool objectInWorld = false;
    btTransform local = btTransform::getIdentity();  // on a body: the shape's frame in the body's frame
    int child = -1;                                  // a solid on a body: index in its compound
};

struct BodyProxy : PooledProxy {
    // The collider lists of a body that went keep their room for the next one.
    using List = std::vector<ColliderProxy*>;
    BodyProxy() {
        block_pool::VectorStash<List>::Fill(solids);
        block_pool::VectorStash<List>::Fill(triggers);
    }
    ~BodyProxy() {
        block_pool::VectorStash<List>::Keep(solids);
        block_pool::VectorStash<List>::Keep(triggers);
    }
    BodyProxy(const BodyProxy&) = delete;
    BodyProxy& operator=(const BodyProxy&) = delete;

    Rigidbody* rb = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> solids;  // in compound order
    std::vector<ColliderProxy*> triggers;
    bool inWorld = false;
    bool rebuild = true;
    // Settings as applied.
    float mass = 0.f;
    bool kinematic = false;
    bool detect = true;
    int layer = 0;
    float drag = -1.f, angularDrag = -1.f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    uint64_t version = 0;                               // transform version after the last copy either way
    btTransform previous = btTransform::getIdentity();  // pose after the last step, for swept triggers
};

struct JointProxy : PooledProxy {
    Joint* joint = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    Rigidbody* connected = nullptr;
    uint64_t settings = 0;
    btJointFeedback feedback{};
    bool warned = false;
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

inline btTransform Pose(const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); }

inline bool NearlySame(const btTransform& a, const btTransform& b, float distance = 1e-5f, float turn = 1e-7f) {
    if ((a.getOrigin() - b.getOrigin()).length2() > distance * distance) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.f) < turn;
}

// Colliders are ordered by instance id wherever an order must not depend on memory or timing.
inline uint32_t ColliderId(const Collider* c) { return static_cast<uint32_t>(c->GetInstanceID()); }
