#include "engine/physics/PhysicsWorld.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Physics.h"

// Creating the Bullet world, registering components, layer filters and the step itself. The rest
// of the class: PhysicsWorldSync.cpp (components and transforms to and from Bullet),
// PhysicsWorldJoints.cpp, PhysicsWorldEvents.cpp (finding pairs, trigger and contact callbacks)
// and PhysicsWorldQueries.cpp (raycasts and overlaps).

namespace {
// Bullet pairs everything its default filter allows; static objects never need each other.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticObject() && b->isStaticObject());
    }
};

template <class T>
void SwapErase(std::vector<std::unique_ptr<T>>& list, T* item) {
    const std::size_t i = item->index;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders may outlive static destruction order at exit. Bullet's memory is
    // routed before its first object exists, so every block it frees is one it took from us.
    static PhysicsWorld* instance = (bullet_memory::Install(), new PhysicsWorld());
    return *instance;
}

PhysicsWorld::PhysicsWorld() {
    for (uint32_t& m : masks_) m = 0xFFFFFFFFu;
    CreateBullet();
    triggerPairs_.reserve(64);
    contacts_.reserve(64);
    scanTriggers_.reserve(64);
    scanContacts_.reserve(64);
    swept_.reserve(32);
    hits_.reserve(32);
    riders_.reserve(16);
    queue_.reserve(64);
}

void PhysicsWorld::CreateBullet() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Only moving objects need new boxes each step; we refresh the others when we move them.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(Physics::gravity));
}

void PhysicsWorld::DestroyBullet() {
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    filter_.reset();
}

void PhysicsWorld::EnsureRegistered() {
    if (registered_) return;
    registered_ = true;
    World::RegisterSystem(this);
}

void PhysicsWorld::OnWorldReset() {
    // Every component has gone through OnDisable by now; anything left is forgotten.
    for (auto& j : joints_) {
        DestroyConstraint(*j);
        j->joint->proxy_ = nullptr;
    }
    for (auto& c : colliders_) {
        Unplace(*c);
        c->collider->proxy_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rb->proxy_ = nullptr;
    }
    joints_.clear();
    colliders_.clear();
    bodies_.clear();
    triggerPairs_.clear();
    contacts_.clear();
    queue_.clear();
    jointBreaks_.clear();
    cursor_ = 0;
    delivering_ = false;
    for (uint32_t& m : masks_) m = 0xFFFFFFFFu;
    filtersDirty_ = false;
    structureDirty_ = false;
    Physics::gravity = Vector3(0.f, -9.81f, 0.f);
    DestroyBullet();
    CreateBullet();
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Collider* c) {
    if (c->proxy_) return;
    EnsureRegistered();
    auto cp = std::make_unique<ColliderProxy>();
    cp->collider = c;
    cp->index = colliders_.size();
    c->proxy_ = cp.get();
    colliders_.push_back(std::move(cp));
}

void PhysicsWorld::Remove(Collider* c) {
    ColliderProxy* cp = c->proxy_;
    if (!cp) return;
    Unplace(*cp);
    c->proxy_ = nullptr;
    SwapErase(colliders_, cp);
    ExitPairsOf(c);
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->proxy_) return;
    EnsureRegistered();
    auto bp = std::make_unique<BodyProxy>();
    bp->rb = rb;
    bp->index = bodies_.size();
    bp->compound = std::make_unique<btCompoundShape>(false);
    rb->proxy_ = bp.get();
    bodies_.push_back(std::move(bp));
    structureDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    BodyProxy* bp = rb->proxy_;
    if (!bp) return;
    for (auto& j : joints_)
        if (j->a == bp || j->b == bp) DestroyConstraint(*j);
    if (bp->body) {
        rb->velocity_ = FromBt(bp->body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(bp->body->getAngularVelocity());
    }
    // Its colliders find their new owner (or become static) at the next sync.
    // Copied out, as unplacing edits the body's lists; the copy's room is kept for the next body.
    std::vector<ColliderProxy*>& riders = riders_;
    riders.assign(bp->solids.begin(), bp->solids.end());
    riders.insert(riders.end(), bp->triggers.begin(), bp->triggers.end());
    for (ColliderProxy* cp : riders) Unplace(*cp);
    riders.clear();
    if (bp->inWorld) world_->removeRigidBody(bp->body.get());
    rb->proxy_ = nullptr;
    SwapErase(bodies_, bp);
    structureDirty_ = true;
}

void PhysicsWorld::Add(Joint* j) {
    if (j->proxy_) return;
    EnsureRegistered();
    auto jp = std::make_unique<JointProxy>();
    jp->joint = j;
    jp->index = joints_.size();
    j->proxy_ = jp.get();
    joints_.push_back(std::move(jp));
}

void PhysicsWorld::Remove(Joint* j) {
    JointProxy* jp = j->proxy_;
    if (!jp) return;
    DestroyConstraint(*jp);
    j->proxy_ = nullptr;
    SwapErase(joints_, jp);
}

// ---------------------------------------------------------------------------------------------
// Layers

void PhysicsWorld::IgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogWarning("IgnoreLayerCollision: layers are 0-31, got " + std::to_string(a) + " and " +
                          std::to_string(b));
        return;
    }
    const uint32_t before = masks_[a];
    if (ignore) {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    } else {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    }
    if (masks_[a] != before) filtersDirty_ = true;
}

void PhysicsWorld::RefilterAll() {
    filtersDirty_ = false;
    for (auto& bp : bodies_) {
        if (!bp->inWorld) continue;
        bp->rebuild = true;  // re-adds it with the new mask
    }
    for (auto& cp : colliders_) {
        if (!cp->objectInWorld) continue;
        RemoveObject(*cp);
        AddObject(*cp);
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::ApplyPendingForces() {
    for (auto& bpp : bodies_) {
        BodyProxy& bp = *bpp;
        Rigidbody* rb = bp.rb;
        const Vector3 dv = rb->pendingVelocityChange_, dw = rb->pendingAngularChange_, ti = rb->pendingTorqueImpulse_;
        rb->pendingVelocityChange_ = rb->pendingAngularChange_ = rb->pendingTorqueImpulse_ = Vector3(0.f);
        if (!bp.inWorld || bp.kinematic) continue;
        if (dv == Vector3(0.f) && dw == Vector3(0.f) && ti == Vector3(0.f)) continue;
        btRigidBody* body = bp.body.get();
        body->activate(true);
        body->setLinearVelocity(body->getLinearVelocity() + ToBt(dv) * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() + ToBt(dw) * body->getAngularFactor());
        if (ti != Vector3(0.f)) body->applyTorqueImpulse(ToBt(ti));
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (colliders_.empty() && bodies_.empty() && triggerPairs_.empty() && contacts_.empty()) return;
    Sync();
    ApplyPendingForces();
    world_->stepSimulation(dt, 0, dt);
    Sweep();
    WriteBack();
    CheckJoints();
    Scan();
    QueueDiff();
    DeliverQueue();
}
