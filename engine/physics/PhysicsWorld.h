#pragma once
// The Bullet side of the engine's physics; only engine/physics includes this header.
//
// Components register while enabled; before every step (and every query) their changes are
// copied into Bullet, after it the simulated poses go back to the transforms and the pairs that
// began, stayed or ended are told to the components. The class is split by those stages, one
// source file each (see the sections below).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldProxies.h"
#include "engine/physics/Rigidbody.h"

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
    bool Ignored(int a, int b) const { return (masks_[a & 31] & (1u << (b & 31))) == 0; }
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                 bool hitTriggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t mask, bool hitTriggers);

    // The collider behind a Bullet object (and, on a body's compound, its child shape).
    ColliderProxy* Resolve(const btCollisionObject* object, int child) const;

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

    // ---- PhysicsWorld.cpp: the Bullet world, registration, layers, the step ----
    void CreateBullet();
    void DestroyBullet();
    void EnsureRegistered();
    int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int MaskOf(int layer) const { return static_cast<int>(masks_[layer & 31]); }
    void RefilterAll();
    void ApplyPendingForces();

    // ---- PhysicsWorldSync.cpp: components and transforms into Bullet, poses back ----
    void SyncCollider(ColliderProxy& cp);
    void SyncBody(BodyProxy& bp);
    void Place(ColliderProxy& cp, BodyProxy* owner);
    void Unplace(ColliderProxy& cp);
    void MakeObject(ColliderProxy& cp);
    void AddObject(ColliderProxy& cp);
    void RemoveObject(ColliderProxy& cp);
    void DetachCompound(BodyProxy& bp);
    void Rebuild(BodyProxy& bp);
    void ApplyCoefficients(BodyProxy& bp);
    void UpdateRidingTriggers(BodyProxy& bp);
    void WriteBack();
    BodyProxy* OwnerOf(const Collider* c) const;
    btTransform ColliderPose(const ColliderProxy& cp) const;
    btTransform LocalToBody(const ColliderProxy& cp, const BodyProxy& bp) const;

    // ---- PhysicsWorldJoints.cpp: joints as Bullet constraints ----
    void SyncJoint(JointProxy& jp, float dt);
    void BuildJoint(JointProxy& jp, BodyProxy* a, BodyProxy* b, Rigidbody* other, float dt);
    void DestroyConstraint(JointProxy& jp);
    void CheckJoints();

    // ---- PhysicsWorldEvents.cpp: pairs after a step, and the callbacks they cause ----
    void Sweep();
    void Scan();
    void QueueDiff();
    void QueueSides(EventKind kind, const Pair& p);
    void ExitPairsOf(Collider* c);
    void DeliverQueue();
    void Send(Collider* self, Collider* other, EventKind kind);
    void SendTo(GameObject* go, Collider* other, EventKind kind);
    static Pair MakePair(Collider* x, Collider* y);

    // Bullet.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btEmptyShape empty_;

    // Registered components; each proxy knows its index for swap-removal.
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<std::unique_ptr<JointProxy>> joints_;
    std::vector<ColliderProxy*> riders_;  // scratch for a body's removal

    uint32_t masks_[32];  // per layer: the layers it collides with
    bool filtersDirty_ = false;
    bool structureDirty_ = false;  // a body came or went: colliders look for their owner again
    bool registered_ = false;

    // Events.
    std::vector<Pair> triggerPairs_, contacts_;              // as of the last step
    std::vector<Pair> scanTriggers_, scanContacts_, swept_;  // scratch
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>> hits_;
    std::vector<Event> queue_;
    std::vector<Event> jointBreaks_;
    std::vector<std::pair<uint64_t, Collider*>> cancelledEnters_;
    std::size_t cursor_ = 0;  // the next event to deliver
    bool delivering_ = false;
};
