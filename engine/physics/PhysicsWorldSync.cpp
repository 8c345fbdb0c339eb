/*
 * Keeps Bullet's objects in step with the components by comparing each proxy's stored settings and
 * transform version with the current ones. Sync() handles colliders first, because they fill the
 * bodies' lists and set the rebuild flags that SyncBody() then acts on; joints come last. A
 * collider without a body gets its own static object, a solid on a body becomes a child of its
 * compound, and a trigger on a body gets a separate object that is moved along with it. After a
 * step WriteBack() copies poses out and stores the new versions, so these writes are not taken for
 * outside moves.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

// Copying components and transforms into Bullet before a step (and before a query), and the
// simulated poses back into transforms after it.

namespace {
// Bakes the scale into the shape's dimensions, with abs() so that mirrored scales work. The
// shape's centre is left out; it goes into the pose in ColliderPose() or LocalToBody().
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
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) gives
        // 1.5.
        case ColliderShape::Type::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(kSmallest, std::fabs(s.radius) * std::max({a.x, a.y, a.z})));
        case ColliderShape::Type::Capsule: {
            const int d = std::clamp(s.direction, 0, 2);
            const float across = d == 0 ? std::max(a.y, a.z) : d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            const float r = std::max(kSmallest, std::fabs(s.radius) * across);
            // The component's height includes the caps while Bullet wants only the straight part:
            // height 2 and radius 0.5 give 1. A height below two radii gives 0, which is a sphere.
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
    // Bullet multiplies speed by (1 - damping)^dt. With drag 1 and dt 0.02 a step should divide by
    // 1.02, so damping is 1 - 1.02^-50, about 0.63, and 0.37^0.02 gives back 1 / 1.02. The match
    // holds only for steps of this dt.
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}
}  // namespace

// Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody without a
// proxy is passed over, and null means the collider is static.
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
    // On the body's own object the offset is just the scaled centre. Skipping the world poses
    // keeps it free of rounding, so a zero centre gives an exact identity and Rebuild() can do
    // without the compound.
    if (cp.collider->gameObject() == bp.rb->gameObject())
        return btTransform(btQuaternion::getIdentity(), ToBt(cp.shape.center * cp.scale));
    return Pose(bp.rb->transform()).inverse() * ColliderPose(cp);
}

void PhysicsWorld::Sync() {
    if (filtersDirty_) RefilterAll();
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    // Cleared only after the loop, since each collider reads it to decide whether to look up its
    // owner again.
    structureDirty_ = false;
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    for (std::size_t i = 0; i < joints_.size(); ++i) SyncJoint(*joints_[i], Time::fixedDeltaTime);
}

void PhysicsWorld::SyncCollider(ColliderProxy& cp) {
    Collider* c = cp.collider;
    Transform* t = c->transform();
    const uint64_t v = t->Version();
    // An unplaced collider counts as moved, so its owner and scale are read afresh.
    const bool moved = v != cp.version || !cp.placed;
    // A collider on its body's own object keeps that body however the object moves.
    const bool onOwnBody = cp.body && cp.body->rb->gameObject() == c->gameObject();
    BodyProxy* owner = structureDirty_ || (moved && !onOwnBody) ? OwnerOf(c) : cp.body;
    const ColliderShape shape = c->Shape();
    // A new scale always comes with a new transform version.
    const Vector3 scale = moved ? t->lossyScale() : cp.scale;
    const int layer = c->gameObject()->layer;
    // These settings are built into the shape, the flags or the body's lists, so the collider is
    // taken out and placed again instead of being patched.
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
    // Bullet takes group and mask when an object is added, so a new layer means adding it again. A
    // solid on a body has no object of its own: its layer is just stored for queries, and the
    // body's pairs use the body's layer.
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
        // When body and collider move together the version changes but the offset does not, and
        // nothing needs rebuilding. For a trigger the new offset is enough, as SyncBody()
        // repositions it afterwards.
        const btTransform local = LocalToBody(cp, *cp.body);
        // Recomputed from world poses, so allow for rounding far from the origin.
        if (NearlySame(local, cp.local, 1e-3f, 1e-6f)) return;
        cp.local = local;
        if (cp.child >= 0) cp.body->rebuild = true;  // inertia and the compound follow the new layout
    } else if (cp.object) {
        cp.object->setWorldTransform(ColliderPose(cp));
        // Raycasts and overlaps search by bounding box, so a moved static object needs its box
        // refreshed at once.
        if (cp.objectInWorld) world_->updateSingleAabb(cp.object.get());
    }
}

// Finishes the job only for static colliders. One with an owner is merely listed here and enters
// Bullet when SyncBody() rebuilds that body.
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

// Bullet holds raw pointers to the shape and object, so each user lets go before they are freed:
// first the world, then the body's ignore list, then the compound. The object goes before the
// shape it points to.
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
    // The only colliders that get here with a body are its triggers. CF_NO_CONTACT_RESPONSE lets
    // contacts be found without pushing anything.
    int flags = cp.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (cp.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cp.object->setCollisionFlags(flags);
    // Static objects sleep so that pairs of them are never processed; riders stay awake.
    cp.object->forceActivationState(cp.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::AddObject(ColliderProxy& cp) {
    // With detection off the object still joins the world, but group and mask 0 give it no pairs
    // and hide it from queries.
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
    // Removing from the back keeps the remaining indices valid. The body then gets empty_, so it
    // does not point at a shape that may be about to go.
    for (int i = bp.compound->getNumChildShapes() - 1; i >= 0; --i) bp.compound->removeChildShapeByIndex(i);
    for (ColliderProxy* cp : bp.solids) cp->child = -1;
    if (bp.body) bp.body->setCollisionShape(&empty_);
    bp.rebuild = true;
}

// Creates the Bullet body on the first call and refits it later. The body is out of the world from
// DetachCompound() until addRigidBody(), so shape, mass, flags and filters change together. Its
// centre of mass stays at the object's origin, wherever the solids lie.
void PhysicsWorld::Rebuild(BodyProxy& bp) {
    Rigidbody* rb = bp.rb;
    DetachCompound(bp);
    for (ColliderProxy* cp : bp.triggers)
        if (cp->objectInWorld) RemoveObject(*cp);
    const auto byId = [](const ColliderProxy* x, const ColliderProxy* y) {
        return ColliderId(x->collider) < ColliderId(y->collider);
    };
    // Sorting makes the child order independent of the order of placement. The loop below then
    // makes child equal to the index in solids.
    std::sort(bp.solids.begin(), bp.solids.end(), byId);
    std::sort(bp.triggers.begin(), bp.triggers.end(), byId);
    for (std::size_t i = 0; i < bp.solids.size(); ++i) {
        bp.compound->addChildShape(bp.solids[i]->local, bp.solids[i]->btShape.get());
        bp.solids[i]->child = static_cast<int>(i);
    }

    const bool kinematic = rb->isKinematic;
    // Bullet treats zero mass as immovable, so a dynamic body given mass 0 is built with 0.0001.
    const float mass = kinematic ? 0.f : std::max(rb->mass, 1e-4f);
    btCollisionShape* shape = bp.solids.empty() ? static_cast<btCollisionShape*>(&empty_) : bp.compound.get();
    // One centred shape needs no compound; Bullet's direct pair algorithms are much cheaper.
    if (bp.solids.size() == 1 && NearlySame(bp.solids[0]->local, btTransform::getIdentity(), 1e-6f, 1e-9f))
        shape = bp.solids[0]->btShape.get();
    btVector3 inertia(0, 0, 0);
    // Without solids there is no shape to take inertia from; a tenth of the mass per axis (1 for
    // mass 10) lets the body still turn.
    if (!kinematic) {
        if (bp.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // Pose and velocity are copied only at creation; later rebuilds keep the motion Bullet has.
    // Storing the version here stops SyncBody() from seeing a teleport. World gravity is disabled
    // because SyncBody() sets it per body.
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
        // DISABLE_DEACTIVATION is left only by force; without this a body that was kinematic could
        // never fall asleep.
        bp.body->forceActivationState(ACTIVE_TAG);
        bp.body->setDeactivationTime(0.f);
    }
    bp.body->updateInertiaTensor();

    // Stores the component's value, not the clamped one. Otherwise a mass of 0 would differ from
    // 0.0001 in SyncBody() and cause a rebuild at every sync.
    bp.mass = rb->mass;
    bp.kinematic = kinematic;
    bp.detect = rb->detectCollisions;
    bp.layer = rb->gameObject()->layer;
    bp.drag = -1.f;
    ApplyCoefficients(bp);

    const bool pairs = bp.detect && !bp.solids.empty();
    world_->addRigidBody(bp.body.get(), pairs ? GroupOf(bp.layer) : 0, pairs ? MaskOf(bp.layer) : 0);
    bp.inWorld = true;
    // Carries out a Sleep() called before the body existed. The request is used up here, even by a
    // kinematic body, which ignores it.
    if (rb->sleepRequested_ && !kinematic) bp.body->forceActivationState(ISLAND_SLEEPING);
    rb->sleepRequested_ = false;

    // A trigger's object outlives rebuilds and is created once. The ignore entries, set both ways,
    // keep it from reporting the body it rides on.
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
    // These settings are fixed when the body is built or added to the world, so a change needs a
    // rebuild; drag, constraints and gravity are changed in place.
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
        // A request overrides only its own part: after a transform edit plus MovePosition(), the
        // rotation comes from the transform. The flags stay set until WriteBack() has copied the
        // pose out.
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
        // WriteBack() stored the version after its own write, so a different one means that other
        // code moved the transform.
        const bool teleport = v != bp.version;
        if (teleport || rb->hasMovePosition_ || rb->hasMoveRotation_) {
            btTransform pose = teleport ? Pose(t) : body->getWorldTransform();
            if (rb->hasMovePosition_) pose.setOrigin(ToBt(rb->movePosition_));
            if (rb->hasMoveRotation_) pose.setRotation(ToBt(rb->moveRotation_));
            body->setWorldTransform(pose);
            // The interpolation pose and previous jump too, so neither treats the teleport as
            // travel from the old place.
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            world_->updateSingleAabb(body);
            bp.previous = pose;
            if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
                rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
                t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            }
            // Read after the write above, or the next sync would see that write as another
            // teleport.
            bp.version = t->Version();
        }
    }
    // Runs even if the body stayed put, because SyncCollider() may have changed a trigger's
    // offset.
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
// Back from Bullet

void PhysicsWorld::WriteBack() {
    for (auto& bpp : bodies_) {
        BodyProxy& bp = *bpp;
        if (!bp.inWorld) continue;
        Rigidbody* rb = bp.rb;
        Transform* t = rb->transform();
        const btTransform& pose = bp.body->getWorldTransform();
        // A kinematic transform leads the body, so it is written only when a move was requested.
        // Sleeping dynamic bodies are skipped, which leaves their transform version unchanged.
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
