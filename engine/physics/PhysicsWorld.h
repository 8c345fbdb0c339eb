#pragma once
// The Bullet side of the engine's physics; only engine/physics includes this header.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

struct BodyProxy;

struct ColliderProxy {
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

struct BodyProxy {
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

struct JointProxy {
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

class PhysicsWorld : public EngineSystem {
public:
    static PhysicsWorld& Get();

    void PhysicsStep(float dt) override;
    void OnWorldReset() override;

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(Joint* j);
    void Remove(Joint* j);

    // Copies changed components and transforms into Bullet.
    void Sync();

    void IgnoreLayers(int a, int b, bool ignore);
    bool Ignored(int a, int b) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                 bool hitTriggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t mask, bool hitTriggers);

    ColliderProxy* Resolve(const btCollisionObject* object, int child) const;
    btDiscreteDynamicsWorld* bullet() const { return world_.get(); }
    float lastStep() const { return lastStep_; }

    // Observed by tests and benchmarks.
    std::size_t ColliderCount() const { return colliders_.size(); }
    std::size_t TriggerPairCount() const { return triggerPairs_.size(); }

private:
    PhysicsWorld();
    struct Pair {
        uint64_t key;
        Collider* a;  // the lower instance id
        Collider* b;
    };
    enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, JointBreak };
    struct Event {
        EventKind kind;
        bool cancelled;
        uint64_t key;
        Collider* self;
        Collider* other;
        Joint* joint;
        float force;
    };

    void CreateBullet();
    void DestroyBullet();
    void EnsureRegistered();
    int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int MaskOf(int layer) const { return static_cast<int>(masks_[layer & 31]); }

    void SyncCollider(ColliderProxy& cp);
    void SyncBody(BodyProxy& bp);
    void SyncJoint(JointProxy& jp, float dt);
    void Place(ColliderProxy& cp, BodyProxy* owner);
    void Unplace(ColliderProxy& cp);
    void MakeObject(ColliderProxy& cp);
    void AddObject(ColliderProxy& cp);
    void RemoveObject(ColliderProxy& cp);
    void DetachCompound(BodyProxy& bp);
    void Rebuild(BodyProxy& bp);
    void RefilterAll();
    void ApplyCoefficients(BodyProxy& bp);
    void ApplyPendingForces();
    void WriteBack();
    void UpdateRidingTriggers(BodyProxy& bp);
    void BuildJoint(JointProxy& jp, BodyProxy* a, BodyProxy* b, Rigidbody* other, float dt);
    void DestroyConstraint(JointProxy& jp);
    void CheckJoints();
    void Sweep();
    void Scan();
    void QueueDiff();
    void QueueSides(EventKind kind, const Pair& p);
    void ExitPairsOf(Collider* c);
    void DeliverQueue();
    void Send(Collider* self, Collider* other, EventKind kind);
    void SendTo(GameObject* go, Collider* other, EventKind kind);
    BodyProxy* OwnerOf(const Collider* c) const;
    btTransform ColliderPose(const ColliderProxy& cp) const;
    btTransform LocalToBody(const ColliderProxy& cp, const BodyProxy& bp) const;
    static Pair MakePair(Collider* x, Collider* y);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btEmptyShape empty_;

    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<JointProxy>> joints_;

    uint32_t masks_[32];
    bool filtersDirty_ = false;
    bool structureDirty_ = false;
    bool registered_ = false;
    float lastStep_ = 0.02f;

    std::vector<Pair> triggerPairs_, contacts_;              // as of the last step
    std::vector<Pair> scanTriggers_, scanContacts_, swept_;  // scratch
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>> hits_;
    std::vector<Event> queue_;
    std::vector<Event> jointBreaks_;
    std::vector<std::pair<uint64_t, Collider*>> cancelledEnters_;
    std::size_t cursor_ = 0;
    bool delivering_ = false;
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
