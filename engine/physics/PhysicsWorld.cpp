#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"

namespace {
// What a Bullet object's user pointer is.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
// Solid shapes closer than this touch (Bullet keeps speculative points a little apart).
constexpr float kTouchDistance = 0.01f;
// A kinematic body that jumps further than this in one step was placed, not driven: no sweep.
constexpr float kTeleportDistance = 10.f;
// An infinite ray is this long; Bullet loses precision on longer ones.
constexpr float kLongestRay = 10000.f;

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

btTransform Pose(const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); }

bool NearlySame(const btTransform& a, const btTransform& b, float distance = 1e-5f, float turn = 1e-7f) {
    if ((a.getOrigin() - b.getOrigin()).length2() > distance * distance) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1.f) < turn;
}

std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& s, const Vector3& scale) {
    const Vector3 a = glm::abs(scale);
    constexpr float kSmallest = 1e-3f;
    switch (s.type) {
        case ColliderShape::Type::Box: {
            const Vector3 half = glm::max(glm::abs(s.size) * a * 0.5f, Vector3(kSmallest));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin sits inside the box; keep it small against thin volumes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Type::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(kSmallest, std::fabs(s.radius) * std::max({a.x, a.y, a.z})));
        case ColliderShape::Type::Capsule: {
            const int d = std::clamp(s.direction, 0, 2);
            const float across = d == 0 ? std::max(a.y, a.z) : d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            const float r = std::max(kSmallest, std::fabs(s.radius) * across);
            const float h = std::max(0.f, std::fabs(s.height) * a[d] - 2.f * r);
            if (d == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// Rigidbody::drag means v /= 1 + drag * dt at every step; Bullet takes damping as the fraction of
// speed lost per second, so the one becomes the other here.
float DampingFor(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

uint32_t Id(const Collider* c) { return static_cast<uint32_t>(c->GetInstanceID()); }

template <class T>
void SwapErase(std::vector<std::unique_ptr<T>>& list, T* item) {
    const std::size_t i = item->index;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

bool Contains(const std::vector<std::pair<uint64_t, Collider*>>& v, uint64_t key, Collider* self) {
    for (const auto& e : v)
        if (e.first == key && e.second == self) return true;
    return false;
}
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders may outlive static destruction order at exit.
    static PhysicsWorld* instance = new PhysicsWorld();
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
    std::vector<ColliderProxy*> riders = bp->solids;
    riders.insert(riders.end(), bp->triggers.begin(), bp->triggers.end());
    for (ColliderProxy* cp : riders) Unplace(*cp);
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

bool PhysicsWorld::Ignored(int a, int b) const { return (masks_[a & 31] & (1u << (b & 31))) == 0; }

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
// Copying the scene into Bullet

BodyProxy* PhysicsWorld::OwnerOf(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->proxy_) return rb->proxy_;
    return nullptr;
}

btTransform PhysicsWorld::ColliderPose(const ColliderProxy& cp) const {
    const Transform* t = cp.collider->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(cp.shape.center)));
}

btTransform PhysicsWorld::LocalToBody(const ColliderProxy& cp, const BodyProxy& bp) const {
    if (cp.collider->gameObject() == bp.rb->gameObject())
        return btTransform(btQuaternion::getIdentity(), ToBt(cp.shape.center * cp.scale));
    return Pose(bp.rb->transform()).inverse() * ColliderPose(cp);
}

void PhysicsWorld::Sync() {
    if (filtersDirty_) RefilterAll();
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    structureDirty_ = false;
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    for (std::size_t i = 0; i < joints_.size(); ++i) SyncJoint(*joints_[i], Time::fixedDeltaTime);
}

void PhysicsWorld::SyncCollider(ColliderProxy& cp) {
    Collider* c = cp.collider;
    Transform* t = c->transform();
    const uint64_t v = t->Version();
    const bool moved = v != cp.version || !cp.placed;
    // A collider on its body's own object keeps that body however the object moves.
    const bool onOwnBody = cp.body && cp.body->rb->gameObject() == c->gameObject();
    BodyProxy* owner = structureDirty_ || (moved && !onOwnBody) ? OwnerOf(c) : cp.body;
    const ColliderShape shape = c->Shape();
    // A new scale always comes with a new transform version.
    const Vector3 scale = moved ? t->lossyScale() : cp.scale;
    const int layer = c->gameObject()->layer;
    if (!cp.placed || owner != cp.body || c->isTrigger != cp.trigger || !(shape == cp.shape) || scale != cp.scale) {
        Unplace(cp);
        cp.shape = shape;
        cp.scale = scale;
        cp.trigger = c->isTrigger;
        cp.layer = layer;
        cp.version = v;
        Place(cp, owner);
        return;
    }
    if (layer != cp.layer) {
        cp.layer = layer;
        if (cp.objectInWorld) {
            RemoveObject(cp);
            AddObject(cp);
        }
    }
    if (!moved) return;
    cp.version = v;
    if (cp.body) {
        const btTransform local = LocalToBody(cp, *cp.body);
        // Recomputed from world poses, so allow for rounding far from the origin.
        if (NearlySame(local, cp.local, 1e-3f, 1e-6f)) return;
        cp.local = local;
        if (cp.child >= 0) cp.body->rebuild = true;  // inertia and the compound follow the new layout
    } else if (cp.object) {
        cp.object->setWorldTransform(ColliderPose(cp));
        if (cp.objectInWorld) world_->updateSingleAabb(cp.object.get());
    }
}

void PhysicsWorld::Place(ColliderProxy& cp, BodyProxy* owner) {
    cp.placed = true;
    cp.body = owner;
    cp.btShape = MakeShape(cp.shape, cp.scale);
    if (owner) {
        cp.local = LocalToBody(cp, *owner);
        (cp.trigger ? owner->triggers : owner->solids).push_back(&cp);
        owner->rebuild = true;
        return;
    }
    MakeObject(cp);
    cp.object->setWorldTransform(ColliderPose(cp));
    AddObject(cp);
}

void PhysicsWorld::Unplace(ColliderProxy& cp) {
    if (!cp.placed) return;
    if (cp.objectInWorld) RemoveObject(cp);
    if (BodyProxy* bp = cp.body) {
        if (cp.object && bp->body) bp->body->setIgnoreCollisionCheck(cp.object.get(), false);
        if (cp.child >= 0) DetachCompound(*bp);
        std::erase(bp->solids, &cp);
        std::erase(bp->triggers, &cp);
        bp->rebuild = true;
    }
    cp.object.reset();
    cp.btShape.reset();
    cp.child = -1;
    cp.body = nullptr;
    cp.placed = false;
}

void PhysicsWorld::MakeObject(ColliderProxy& cp) {
    cp.object = std::make_unique<btCollisionObject>();
    cp.object->setCollisionShape(cp.btShape.get());
    cp.object->setUserIndex(kColliderObject);
    cp.object->setUserPointer(&cp);
    int flags = cp.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cp.object->setCollisionFlags(flags);
    // Static objects sleep so that pairs of them are never processed; riders stay awake.
    cp.object->forceActivationState(cp.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::AddObject(ColliderProxy& cp) {
    const bool detect = !cp.body || cp.body->rb->detectCollisions;
    world_->addCollisionObject(cp.object.get(), detect ? GroupOf(cp.layer) : 0, detect ? MaskOf(cp.layer) : 0);
    cp.objectInWorld = true;
}

void PhysicsWorld::RemoveObject(ColliderProxy& cp) {
    world_->removeCollisionObject(cp.object.get());
    cp.objectInWorld = false;
}

void PhysicsWorld::DetachCompound(BodyProxy& bp) {
    if (bp.inWorld) {
        world_->removeRigidBody(bp.body.get());
        bp.inWorld = false;
    }
    for (int i = bp.compound->getNumChildShapes() - 1; i >= 0; --i) bp.compound->removeChildShapeByIndex(i);
    for (ColliderProxy* cp : bp.solids) cp->child = -1;
    if (bp.body) bp.body->setCollisionShape(&empty_);
    bp.rebuild = true;
}

void PhysicsWorld::Rebuild(BodyProxy& bp) {
    Rigidbody* rb = bp.rb;
    DetachCompound(bp);
    for (ColliderProxy* cp : bp.triggers)
        if (cp->objectInWorld) RemoveObject(*cp);
    const auto byId = [](const ColliderProxy* x, const ColliderProxy* y) { return Id(x->collider) < Id(y->collider); };
    std::sort(bp.solids.begin(), bp.solids.end(), byId);
    std::sort(bp.triggers.begin(), bp.triggers.end(), byId);
    for (std::size_t i = 0; i < bp.solids.size(); ++i) {
        bp.compound->addChildShape(bp.solids[i]->local, bp.solids[i]->btShape.get());
        bp.solids[i]->child = static_cast<int>(i);
    }

    const bool kinematic = rb->isKinematic;
    const float mass = kinematic ? 0.f : std::max(rb->mass, 1e-4f);
    btCollisionShape* shape = bp.solids.empty() ? static_cast<btCollisionShape*>(&empty_) : bp.compound.get();
    // One centred shape needs no compound; Bullet's direct pair algorithms are much cheaper.
    if (bp.solids.size() == 1 && NearlySame(bp.solids[0]->local, btTransform::getIdentity(), 1e-6f, 1e-9f))
        shape = bp.solids[0]->btShape.get();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (bp.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (!bp.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        bp.body = std::make_unique<btRigidBody>(info);
        bp.body->setUserIndex(kBodyObject);
        bp.body->setUserPointer(&bp);
        const btTransform pose = Pose(rb->transform());
        bp.body->setWorldTransform(pose);
        bp.body->setInterpolationWorldTransform(pose);
        bp.previous = pose;
        bp.version = rb->transform()->Version();
        bp.body->setFlags(bp.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bp.body->setSleepingThresholds(0.1f, 0.1f);
        if (!kinematic) {
            bp.body->setLinearVelocity(ToBt(rb->velocity_));
            bp.body->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
    } else {
        bp.body->setCollisionShape(shape);
        bp.body->setMassProps(mass, inertia);
    }
    // A mass of zero marks the body static, which would keep a kinematic one out of the
    // simulation's moving set and out of pairs with static triggers.
    int flags =
        bp.body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    bp.body->setCollisionFlags(flags);
    if (kinematic) {
        bp.body->forceActivationState(DISABLE_DEACTIVATION);
        bp.body->setLinearVelocity(btVector3(0, 0, 0));
        bp.body->setAngularVelocity(btVector3(0, 0, 0));
    } else if (bp.kinematic || bp.body->getActivationState() == DISABLE_DEACTIVATION) {
        bp.body->forceActivationState(ACTIVE_TAG);
        bp.body->setDeactivationTime(0.f);
    }
    bp.body->updateInertiaTensor();

    bp.mass = rb->mass;
    bp.kinematic = kinematic;
    bp.detect = rb->detectCollisions;
    bp.layer = rb->gameObject()->layer;
    bp.drag = -1.f;
    ApplyCoefficients(bp);

    const bool pairs = bp.detect && !bp.solids.empty();
    world_->addRigidBody(bp.body.get(), pairs ? GroupOf(bp.layer) : 0, pairs ? MaskOf(bp.layer) : 0);
    bp.inWorld = true;
    if (rb->sleepRequested_ && !kinematic) bp.body->forceActivationState(ISLAND_SLEEPING);
    rb->sleepRequested_ = false;

    for (ColliderProxy* cp : bp.triggers) {
        if (!cp->object) {
            MakeObject(*cp);
            bp.body->setIgnoreCollisionCheck(cp->object.get(), true);
            cp->object->setIgnoreCollisionCheck(bp.body.get(), true);
        }
        cp->object->setWorldTransform(bp.body->getWorldTransform() * cp->local);
        AddObject(*cp);
    }
    bp.rebuild = false;
}

void PhysicsWorld::ApplyCoefficients(BodyProxy& bp) {
    Rigidbody* rb = bp.rb;
    if (rb->drag != bp.drag || rb->angularDrag != bp.angularDrag) {
        bp.drag = rb->drag;
        bp.angularDrag = rb->angularDrag;
        bp.body->setDamping(DampingFor(rb->drag, Time::fixedDeltaTime),
                            DampingFor(rb->angularDrag, Time::fixedDeltaTime));
    }
    const auto c = rb->constraints;
    bp.constraints = c;
    using RC = RigidbodyConstraints;
    bp.body->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                       HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    bp.body->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                        HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                        HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
}

void PhysicsWorld::SyncBody(BodyProxy& bp) {
    Rigidbody* rb = bp.rb;
    if (bp.body && (rb->isKinematic != bp.kinematic || rb->mass != bp.mass || rb->detectCollisions != bp.detect ||
                    rb->gameObject()->layer != bp.layer))
        bp.rebuild = true;
    if (bp.rebuild) Rebuild(bp);
    btRigidBody* body = bp.body.get();
    if (rb->drag != bp.drag || rb->angularDrag != bp.angularDrag || rb->constraints != bp.constraints)
        ApplyCoefficients(bp);
    const btVector3 g = rb->useGravity && !bp.kinematic ? ToBt(Physics::gravity) : btVector3(0, 0, 0);
    if (body->getGravity() != g) body->setGravity(g);

    Transform* t = rb->transform();
    const uint64_t v = t->Version();
    if (bp.kinematic) {
        bool move = false;
        btTransform target = body->getWorldTransform();
        if (v != bp.version) {
            target = Pose(t);
            move = true;
        }
        if (rb->hasMovePosition_) {
            target.setOrigin(ToBt(rb->movePosition_));
            move = true;
        }
        if (rb->hasMoveRotation_) {
            target.setRotation(ToBt(rb->moveRotation_));
            move = true;
        }
        if (move) {
            // Bullet derives the kinematic velocity from this and the last pose.
            body->setWorldTransform(target);
            world_->updateSingleAabb(body);
            bp.version = v;
        }
    } else {
        const bool teleport = v != bp.version;
        if (teleport || rb->hasMovePosition_ || rb->hasMoveRotation_) {
            btTransform pose = teleport ? Pose(t) : body->getWorldTransform();
            if (rb->hasMovePosition_) pose.setOrigin(ToBt(rb->movePosition_));
            if (rb->hasMoveRotation_) pose.setRotation(ToBt(rb->moveRotation_));
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            world_->updateSingleAabb(body);
            bp.previous = pose;
            if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
                rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
                t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            }
            bp.version = t->Version();
        }
    }
    UpdateRidingTriggers(bp);
}

void PhysicsWorld::UpdateRidingTriggers(BodyProxy& bp) {
    for (ColliderProxy* cp : bp.triggers) {
        if (!cp->objectInWorld) continue;
        cp->object->setWorldTransform(bp.body->getWorldTransform() * cp->local);
        world_->updateSingleAabb(cp->object.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Joints

namespace {
float Threshold(const Joint& j, float dt) {
    const bool force = std::isfinite(j.breakForce), torque = std::isfinite(j.breakTorque);
    if (!force && !torque) return SIMD_INFINITY;
    const float limit = force && torque ? std::min(j.breakForce, j.breakTorque) : force ? j.breakForce : j.breakTorque;
    return std::max(0.f, limit) * dt;
}

btVector3 SafeNormal(const Vector3& v, const Vector3& fallback) {
    const float len = glm::length(v);
    return ToBt(len > 1e-6f ? v / len : fallback);
}

float Limit(ConfigurableJointMotion m, float lo, float hi, bool upper) {
    switch (m) {
        case ConfigurableJointMotion::Locked:
            return 0.f;
        case ConfigurableJointMotion::Limited:
            return upper ? hi : lo;
        case ConfigurableJointMotion::Free:
            return upper ? -1.f : 1.f;  // lower above upper: free
    }
    return 0.f;
}
}  // namespace

void PhysicsWorld::SyncJoint(JointProxy& jp, float dt) {
    Joint* j = jp.joint;
    if (j->broken_) return;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyProxy* a = own ? own->proxy_ : nullptr;
    Rigidbody* other = j->connectedBody.get();
    BodyProxy* b = other ? other->proxy_ : nullptr;
    const uint64_t settings = j->SettingsHash();
    if (jp.constraint && (a != jp.a || b != jp.b || other != jp.connected || settings != jp.settings))
        DestroyConstraint(jp);
    if (!jp.constraint) {
        if (!a) {
            if (!jp.warned)
                Debug::LogWarning("Joint on '" + j->gameObject()->name + "' needs a Rigidbody on the same object");
            jp.warned = true;
            return;
        }
        if (!a->body || (other && (!b || !b->body))) return;  // waits for the bodies
        BuildJoint(jp, a, b, other, dt);
        jp.settings = j->SettingsHash();  // auto-configured anchors are written back
    }
    if (jp.constraint) jp.constraint->setBreakingImpulseThreshold(Threshold(*j, dt));
}

void PhysicsWorld::BuildJoint(JointProxy& jp, BodyProxy* a, BodyProxy* b, Rigidbody* other, float dt) {
    Joint* j = jp.joint;
    btRigidBody& bodyA = *a->body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform poseA = bodyA.getWorldTransform();
    const btTransform poseB = b ? bodyB.getWorldTransform() : btTransform::getIdentity();
    const Vector3 scaleA = j->transform()->lossyScale();
    const Vector3 scaleB = other ? other->transform()->lossyScale() : Vector3(1.f);
    const btVector3 pivotA = ToBt(j->anchor * scaleA);
    btVector3 pivotB;
    if (j->autoConfigureConnectedAnchor) {
        pivotB = poseB.inverse() * (poseA * pivotA);
        const Vector3 p = FromBt(pivotB);
        j->connectedAnchor = Vector3(scaleB.x != 0 ? p.x / scaleB.x : 0, scaleB.y != 0 ? p.y / scaleB.y : 0,
                                     scaleB.z != 0 ? p.z / scaleB.z : 0);
    } else {
        pivotB = ToBt(j->connectedAnchor * scaleB);
    }
    const btVector3 axisA = SafeNormal(j->axis, Vector3(1, 0, 0));
    const btVector3 axisWorld = poseA.getBasis() * axisA;

    if (auto* hinge = dynamic_cast<HingeJoint*>(j)) {
        const btVector3 axisB = poseB.getBasis().transpose() * axisWorld;
        auto c = std::make_unique<btHingeConstraint>(bodyA, bodyB, pivotA, pivotB, axisA, axisB);
        if (hinge->useLimits) c->setLimit(hinge->limits.min * SIMD_RADS_PER_DEG, hinge->limits.max * SIMD_RADS_PER_DEG);
        if (hinge->useMotor)
            c->enableAngularMotor(true, hinge->motor.targetVelocity * SIMD_RADS_PER_DEG,
                                  std::max(0.f, hinge->motor.force) * dt);
        jp.constraint = std::move(c);
    } else if (auto* cj = dynamic_cast<ConfigurableJoint*>(j)) {
        const btVector3 x = axisA;
        btVector3 y = SafeNormal(cj->secondaryAxis, Vector3(0, 1, 0));
        y = y - x * x.dot(y);
        if (y.length2() < 1e-8f)
            y = x.dot(btVector3(0, 1, 0)) > 0.9f ? btVector3(1, 0, 0).cross(x) : btVector3(0, 1, 0).cross(x);
        y.normalize();
        const btVector3 z = x.cross(y);
        const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        const btTransform frameA(basis, pivotA);
        btTransform frameB = poseB.inverse() * (poseA * frameA);
        frameB.setOrigin(pivotB);
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
        const ConfigurableJointMotion lin[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
        for (int i = 0; i < 3; ++i)
            c->setLimit(i, Limit(lin[i], -cj->linearLimit, cj->linearLimit, false),
                        Limit(lin[i], -cj->linearLimit, cj->linearLimit, true));
        const float r = SIMD_RADS_PER_DEG;
        c->setLimit(3, Limit(cj->angularXMotion, cj->lowAngularXLimit * r, cj->highAngularXLimit * r, false),
                    Limit(cj->angularXMotion, cj->lowAngularXLimit * r, cj->highAngularXLimit * r, true));
        c->setLimit(4, Limit(cj->angularYMotion, -cj->angularYLimit * r, cj->angularYLimit * r, false),
                    Limit(cj->angularYMotion, -cj->angularYLimit * r, cj->angularYLimit * r, true));
        c->setLimit(5, Limit(cj->angularZMotion, -cj->angularZLimit * r, cj->angularZLimit * r, false),
                    Limit(cj->angularZMotion, -cj->angularZLimit * r, cj->angularZLimit * r, true));
        jp.constraint = std::move(c);
    } else {
        return;
    }
    jp.feedback = btJointFeedback{};
    jp.constraint->setJointFeedback(&jp.feedback);
    jp.constraint->enableFeedback(true);
    jp.constraint->setBreakingImpulseThreshold(Threshold(*j, dt));
    world_->addConstraint(jp.constraint.get(), !j->enableCollision);
    bodyA.activate(true);
    if (b) bodyB.activate(true);
    jp.a = a;
    jp.b = b;
    jp.connected = other;
}

void PhysicsWorld::DestroyConstraint(JointProxy& jp) {
    if (!jp.constraint) return;
    world_->removeConstraint(jp.constraint.get());
    jp.constraint.reset();
    jp.a = jp.b = nullptr;
    jp.connected = nullptr;
}

void PhysicsWorld::CheckJoints() {
    for (auto& jp : joints_) {
        if (!jp->constraint || jp->constraint->isEnabled()) continue;
        float force = jp->feedback.m_appliedForceBodyA.length();
        if (force <= 0.f) force = jp->feedback.m_appliedTorqueBodyA.length();
        DestroyConstraint(*jp);
        jp->joint->broken_ = true;
        jointBreaks_.push_back({EventKind::JointBreak, false, 0, nullptr, nullptr, jp->joint, force});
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

void PhysicsWorld::WriteBack() {
    for (auto& bpp : bodies_) {
        BodyProxy& bp = *bpp;
        if (!bp.inWorld) continue;
        Rigidbody* rb = bp.rb;
        Transform* t = rb->transform();
        const btTransform& pose = bp.body->getWorldTransform();
        if (bp.kinematic) {
            if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
                rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
                t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            }
        } else if (bp.body->isActive()) {
            t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            UpdateRidingTriggers(bp);
        }
        bp.version = t->Version();
        bp.previous = pose;
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (colliders_.empty() && bodies_.empty() && triggerPairs_.empty() && contacts_.empty()) return;
    lastStep_ = dt;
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

// ---------------------------------------------------------------------------------------------
// Finding pairs

PhysicsWorld::Pair PhysicsWorld::MakePair(Collider* x, Collider* y) {
    if (Id(y) < Id(x)) std::swap(x, y);
    return {(static_cast<uint64_t>(Id(x)) << 32) | Id(y), x, y};
}

ColliderProxy* PhysicsWorld::Resolve(const btCollisionObject* object, int child) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* bp = static_cast<const BodyProxy*>(object->getUserPointer());
    if (bp->solids.empty()) return nullptr;
    if (child >= 0 && child < static_cast<int>(bp->solids.size())) return bp->solids[child];
    return bp->solids.front();
}

namespace {
// Every trigger (or, for a trigger being swept, everything) the shape crosses on its way.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld* world;
    ColliderProxy* self;
    std::vector<std::pair<ColliderProxy*, ColliderProxy*>>* hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyObject)
            return self->trigger && static_cast<const BodyProxy*>(o->getUserPointer()) != self->body;
        if (o->getUserIndex() != kColliderObject) return false;
        const auto* cp = static_cast<const ColliderProxy*>(o->getUserPointer());
        return cp->body != self->body && (self->trigger || cp->trigger);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (ColliderProxy* other = world->Resolve(r.m_hitCollisionObject, child);
            other && !world->Ignored(self->layer, other->layer))
            hits->push_back({self, other});
        return m_closestHitFraction;  // keep looking: every crossing counts
    }
};
}  // namespace

void PhysicsWorld::Sweep() {
    swept_.clear();
    auto& hits = hits_;
    hits.clear();
    for (auto& bpp : bodies_) {
        BodyProxy& bp = *bpp;
        if (!bp.inWorld || !bp.kinematic || !bp.detect) continue;
        const btTransform& from = bp.previous;
        const btTransform& to = bp.body->getWorldTransform();
        const float distance = (to.getOrigin() - from.getOrigin()).length();
        if (NearlySame(from, to) || distance > kTeleportDistance) continue;
        const auto cast = [&](ColliderProxy* cp) {
            SweepCallback cb;
            cb.world = this;
            cb.self = cp;
            cb.hits = &hits;
            cb.m_collisionFilterGroup = GroupOf(cp->layer);
            cb.m_collisionFilterMask = MaskOf(cp->layer);
            world_->convexSweepTest(cp->btShape.get(), from * cp->local, to * cp->local, cb);
        };
        for (ColliderProxy* cp : bp.solids) cast(cp);
        for (ColliderProxy* cp : bp.triggers) cast(cp);
    }
    for (const auto& [a, b] : hits) swept_.push_back(MakePair(a->collider, b->collider));
    const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    const auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
    std::sort(swept_.begin(), swept_.end(), byKey);
    swept_.erase(std::unique(swept_.begin(), swept_.end(), sameKey), swept_.end());
}

void PhysicsWorld::Scan() {
    scanTriggers_.clear();
    scanContacts_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const float d = pt.getDistance();
            if (d >= kTouchDistance) continue;
            ColliderProxy* a = Resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* b = Resolve(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
            if (Ignored(a->layer, b->layer)) continue;
            if (a->trigger || b->trigger) {
                if (d < 0.f && (a->body || b->body)) scanTriggers_.push_back(MakePair(a->collider, b->collider));
            } else if ((a->body && !a->body->kinematic) || (b->body && !b->body->kinematic)) {
                scanContacts_.push_back(MakePair(a->collider, b->collider));
            }
        }
    }
    const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    const auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
    std::sort(scanTriggers_.begin(), scanTriggers_.end(), byKey);
    scanTriggers_.erase(std::unique(scanTriggers_.begin(), scanTriggers_.end(), sameKey), scanTriggers_.end());
    std::sort(scanContacts_.begin(), scanContacts_.end(), byKey);
    scanContacts_.erase(std::unique(scanContacts_.begin(), scanContacts_.end(), sameKey), scanContacts_.end());
}

// ---------------------------------------------------------------------------------------------
// Events

void PhysicsWorld::QueueSides(EventKind kind, const Pair& p) {
    queue_.push_back({kind, false, p.key, p.a, p.b, nullptr, 0.f});
    queue_.push_back({kind, false, p.key, p.b, p.a, nullptr, 0.f});
}

void PhysicsWorld::QueueDiff() {
    const auto has = [](const std::vector<Pair>& v, uint64_t key) {
        return std::binary_search(v.begin(), v.end(), Pair{key, nullptr, nullptr},
                                  [](const Pair& x, const Pair& y) { return x.key < y.key; });
    };
    const std::vector<Pair>& before = triggerPairs_;
    const std::vector<Pair>& now = scanTriggers_;
    for (const Pair& p : before)
        if (!has(now, p.key)) QueueSides(EventKind::TriggerExit, p);
    for (const Pair& p : now)
        if (!has(before, p.key)) QueueSides(EventKind::TriggerEnter, p);
    // Crossed entirely between two steps.
    for (const Pair& p : swept_) {
        if (has(now, p.key) || has(before, p.key)) continue;
        QueueSides(EventKind::TriggerEnter, p);
        QueueSides(EventKind::TriggerExit, p);
    }
    for (const Pair& p : now)
        if (has(before, p.key)) QueueSides(EventKind::TriggerStay, p);
    for (const Pair& p : scanContacts_)
        if (!has(contacts_, p.key)) QueueSides(EventKind::CollisionEnter, p);
    triggerPairs_.swap(scanTriggers_);
    contacts_.swap(scanContacts_);
    queue_.insert(queue_.end(), jointBreaks_.begin(), jointBreaks_.end());
    jointBreaks_.clear();
}

void PhysicsWorld::ExitPairsOf(Collider* c) {
    // Events still waiting for this collider: an enter that never arrived needs no exit.
    cancelledEnters_.clear();
    for (std::size_t i = cursor_; i < queue_.size(); ++i) {
        Event& e = queue_[i];
        if (e.cancelled || e.kind == EventKind::JointBreak || (e.self != c && e.other != c)) continue;
        switch (e.kind) {
            case EventKind::TriggerEnter:
                e.cancelled = true;
                cancelledEnters_.push_back({e.key, e.self});
                break;
            case EventKind::TriggerExit:
                if (Contains(cancelledEnters_, e.key, e.self)) e.cancelled = true;
                break;
            default:
                e.cancelled = true;
                break;
        }
    }
    bool any = false;
    for (const Pair& p : triggerPairs_) {
        if (p.a != c && p.b != c) continue;
        if (!Contains(cancelledEnters_, p.key, p.a))
            queue_.push_back({EventKind::TriggerExit, false, p.key, p.a, p.b, nullptr, 0.f});
        if (!Contains(cancelledEnters_, p.key, p.b))
            queue_.push_back({EventKind::TriggerExit, false, p.key, p.b, p.a, nullptr, 0.f});
        any = true;
    }
    if (any) std::erase_if(triggerPairs_, [c](const Pair& p) { return p.a == c || p.b == c; });
    std::erase_if(contacts_, [c](const Pair& p) { return p.a == c || p.b == c; });
    if (!delivering_) DeliverQueue();
}

void PhysicsWorld::DeliverQueue() {
    if (delivering_) return;
    delivering_ = true;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        cursor_ = i + 1;
        const Event e = queue_[i];
        if (e.cancelled) continue;
        if (e.kind == EventKind::JointBreak) {
            GameObject* go = e.joint->gameObject();
            const auto& comps = go->Components();
            for (std::size_t k = 0; k < comps.size() && go->activeInHierarchy(); ++k)
                if (auto* r = dynamic_cast<JointBreakReceiver*>(comps[k].get())) r->OnJointBreak(e.force);
            continue;
        }
        Send(e.self, e.other, e.kind);
    }
    queue_.clear();
    cursor_ = 0;
    delivering_ = false;
}

void PhysicsWorld::Send(Collider* self, Collider* other, EventKind kind) {
    GameObject* go = self->gameObject();
    Rigidbody* rb = self->attachedRigidbody();
    SendTo(go, other, kind);
    if (rb && rb->gameObject() != go) SendTo(rb->gameObject(), other, kind);
}

void PhysicsWorld::SendTo(GameObject* go, Collider* other, EventKind kind) {
    const auto& comps = go->Components();
    const std::size_t n = comps.size();  // components added by a callback wait for the next event
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
        if (!go->activeInHierarchy()) return;
        Component* c = comps[i].get();
        switch (kind) {
            case EventKind::TriggerEnter:
                c->OnTriggerEnter(*other);
                break;
            case EventKind::TriggerStay:
                c->OnTriggerStay(*other);
                break;
            case EventKind::TriggerExit:
                c->OnTriggerExit(*other);
                break;
            case EventKind::CollisionEnter:
                c->OnCollisionEnter(*other);
                break;
            case EventKind::JointBreak:
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld* world = nullptr;
    uint32_t mask = 0;
    bool triggers = false;
    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_collisionFilterGroup != 0; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* cp = world->Resolve(r.m_collisionObject, child);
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
        if (cp.getDistance() > 0.f) return 0;
        const bool firstIsQuery = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* w = firstIsQuery ? w1 : w0;
        int child = w->m_index >= 0 ? w->m_index : (firstIsQuery ? index1 : index0);
        ColliderProxy* p = world->Resolve(w->getCollisionObject(), child);
        if (!p || (p->trigger && !triggers) || !(mask & (1u << (p->layer & 31)))) return 0;
        if (std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t mask, bool hitTriggers) {
    hit = RaycastHit{};
    const float len = glm::length(direction);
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
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return Id(a) < Id(b); });
    return out;
}
