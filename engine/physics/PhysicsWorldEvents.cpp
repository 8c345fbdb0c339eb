/*
 * Turns what Bullet holds after a step into pairs of colliders, and changes in those pairs into
 * callbacks. PhysicsStep runs Sweep, Scan, QueueDiff and DeliverQueue in that order: the first two
 * fill scratch lists, the third compares them with the last step's pairs and fills the queue, the
 * fourth empties it. Removing a collider enters from the side through ExitPairsOf, possibly from
 * inside a callback, so the queue, its cursor and the delivering flag are shared between the two.
 * Pair lists stay sorted by key and free of duplicates, which the comparison relies on.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"

// After a step: which colliders touch or overlap (from Bullet's contacts and, for kinematic
// bodies, a sweep along the step), compared with the step before, and the callbacks that follow.

namespace {
// Solid shapes closer than this touch (Bullet keeps speculative points a little apart).
constexpr float kTouchDistance = 0.01f;
// A kinematic body that jumps further than this in one step was placed, not driven: no sweep.
constexpr float kTeleportDistance = 10.f;

// Looks up one side of a pair: the two colliders share a key but have their events cancelled
// separately.
bool Contains(const std::vector<std::pair<uint64_t, Collider*>>& v, uint64_t key, Collider* self) {
    for (const auto& e : v)
        if (e.first == key && e.second == self) return true;
    return false;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Finding pairs

PhysicsWorld::Pair PhysicsWorld::MakePair(Collider* x, Collider* y) {
    // Ordering by id gives a pair one key whichever way round it was found: ids 7 and 3 become (3
    // << 32) | 7, as do 3 and 7.
    if (ColliderId(y) < ColliderId(x)) std::swap(x, y);
    return {(static_cast<uint64_t>(ColliderId(x)) << 32) | ColliderId(y), x, y};
}

// The user index tells which proxy type the user pointer holds, so it must be checked before the
// cast. For a body, the child number indexes its solids, so that list has to keep the order of the
// compound's children. A child out of range, such as -1, falls back to the first solid; a body
// without solids gives null.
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
        // The base check applies the layer group and mask set in Sweep.
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body's object stands for its solids, so it matters only to a swept trigger, and not
        // when it is the trigger's own body. A solid crossing a solid is no trigger event.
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
        // Returning the unchanged fraction keeps the cast at full length; returning this hit's
        // fraction would hide whatever lies behind it.
        return m_closestHitFraction;  // keep looking: every crossing counts
    }
};
}  // namespace

// Catches triggers that a driven body passes through within one step, where the end pose alone
// shows no overlap. Only kinematic bodies with detect set are cast.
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
        // A move of exactly 10 units is still swept, while 10.5 counts as placement. A body that
        // hardly moved has nothing to cross.
        if (NearlySame(from, to) || distance > kTeleportDistance) continue;
        const auto cast = [&](ColliderProxy* cp) {
            SweepCallback cb;
            cb.world = this;
            cb.self = cp;
            cb.hits = &hits;
            cb.m_collisionFilterGroup = GroupOf(cp->layer);
            cb.m_collisionFilterMask = MaskOf(cp->layer);
            // Casts each shape between its own start and end poses, found by applying the
            // collider's local offset to both body poses.
            world_->convexSweepTest(cp->btShape.get(), from * cp->local, to * cp->local, cb);
        };
        for (ColliderProxy* cp : bp.solids) cast(cp);
        for (ColliderProxy* cp : bp.triggers) cast(cp);
    }
    // Two swept bodies can report each other, as can several children of one shape; the shared key
    // lets the sort and unique below fold these into one pair.
    for (const auto& [a, b] : hits) swept_.push_back(MakePair(a->collider, b->collider));
    const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    const auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
    std::sort(swept_.begin(), swept_.end(), byKey);
    swept_.erase(std::unique(swept_.begin(), swept_.end(), sameKey), swept_.end());
}

// Reads pairs from the contact points Bullet kept, as they stand after the step.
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
            // Solids at a gap of 0.005 count as touching, but a trigger needs real overlap, so the
            // same gap is dropped further down.
            if (d >= kTouchDistance) continue;
            ColliderProxy* a = Resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* b = Resolve(m->getBody1(), pt.m_index1);
            // Colliders of one body never pair with each other. Static colliders have no body, so
            // the null test keeps two of them from looking like the same owner.
            if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
            if (Ignored(a->layer, b->layer)) continue;
            if (a->trigger || b->trigger) {
                // At least one side must belong to a body; a trigger between two static colliders
                // reports nothing.
                if (d < 0.f && (a->body || b->body)) scanTriggers_.push_back(MakePair(a->collider, b->collider));
            } else if ((a->body && !a->body->kinematic) || (b->body && !b->body->kinematic)) {
                // Reached only when one side has a non-kinematic body, so a kinematic body against
                // a static collider gives no collision event.
                scanContacts_.push_back(MakePair(a->collider, b->collider));
            }
        }
    }
    const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    const auto sameKey = [](const Pair& x, const Pair& y) { return x.key == y.key; };
    // A pair appears once per contact point, so a box resting on four points would be listed four
    // times. Sorting brings the copies together for unique and allows the binary search in
    // QueueDiff.
    std::sort(scanTriggers_.begin(), scanTriggers_.end(), byKey);
    scanTriggers_.erase(std::unique(scanTriggers_.begin(), scanTriggers_.end(), sameKey), scanTriggers_.end());
    std::sort(scanContacts_.begin(), scanContacts_.end(), byKey);
    scanContacts_.erase(std::unique(scanContacts_.begin(), scanContacts_.end(), sameKey), scanContacts_.end());
}

// ---------------------------------------------------------------------------------------------
// Events

void PhysicsWorld::QueueSides(EventKind kind, const Pair& p) {
    // One event for each side, so that either can be cancelled or delivered without the other.
    queue_.push_back({kind, false, p.key, p.a, p.b, nullptr, 0.f});
    queue_.push_back({kind, false, p.key, p.b, p.a, nullptr, 0.f});
}

// Queues exits first, then enters, crossings, stays, new contacts and finally broken joints;
// delivery follows that order.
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
        // A pair known from this step or the last already gets its enter, stay or exit from the
        // other loops; a second set would tell it twice.
        if (has(now, p.key) || has(before, p.key)) continue;
        QueueSides(EventKind::TriggerEnter, p);
        QueueSides(EventKind::TriggerExit, p);
    }
    for (const Pair& p : now)
        if (has(before, p.key)) QueueSides(EventKind::TriggerStay, p);
    for (const Pair& p : scanContacts_)
        if (!has(contacts_, p.key)) QueueSides(EventKind::CollisionEnter, p);
    // The swaps must come after all comparisons, since before and now are references to these
    // lists. The old pairs become scratch that Scan clears next time.
    triggerPairs_.swap(scanTriggers_);
    contacts_.swap(scanContacts_);
    queue_.insert(queue_.end(), jointBreaks_.begin(), jointBreaks_.end());
    jointBreaks_.clear();
}

void PhysicsWorld::ExitPairsOf(Collider* c) {
    // Events still waiting for this collider: an enter that never arrived needs no exit.
    cancelledEnters_.clear();
    // Starts at the cursor, as events before it are already delivered or being delivered.
    for (std::size_t i = cursor_; i < queue_.size(); ++i) {
        Event& e = queue_[i];
        if (e.cancelled || e.kind == EventKind::JointBreak || (e.self != c && e.other != c)) continue;
        switch (e.kind) {
            case EventKind::TriggerEnter:
                e.cancelled = true;
                // Remembered per side. If a has had its enter and b is removed during that
                // callback, only b's enter is cancelled, so a is still owed an exit and b is not.
                cancelledEnters_.push_back({e.key, e.self});
                break;
            case EventKind::TriggerExit:
                // An exit stays queued when its enter was delivered in an earlier step; one
                // belonging to a crossing goes together with its cancelled enter.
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
        // Exits go to the sides whose enter was not just cancelled, which keeps enters and exits
        // matched.
        if (!Contains(cancelledEnters_, p.key, p.a))
            queue_.push_back({EventKind::TriggerExit, false, p.key, p.a, p.b, nullptr, 0.f});
        if (!Contains(cancelledEnters_, p.key, p.b))
            queue_.push_back({EventKind::TriggerExit, false, p.key, p.b, p.a, nullptr, 0.f});
        any = true;
    }
    if (any) std::erase_if(triggerPairs_, [c](const Pair& p) { return p.a == c || p.b == c; });
    std::erase_if(contacts_, [c](const Pair& p) { return p.a == c || p.b == c; });
    // During delivery the running loop reaches the exits appended above; otherwise they are sent
    // now, before the removal returns.
    if (!delivering_) DeliverQueue();
}

void PhysicsWorld::DeliverQueue() {
    if (delivering_) return;
    delivering_ = true;
    // The size is read again on each pass because callbacks can append events by removing
    // colliders.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // Moved on before the callback runs, so that ExitPairsOf sees only events not yet started.
        cursor_ = i + 1;
        // A copy, since an append during the callback may reallocate the queue and leave a
        // reference dangling.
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
    // A collider on a child object also tells the object holding its body; when both are the same
    // object it is told once.
    if (rb && rb->gameObject() != go) SendTo(rb->gameObject(), other, kind);
}

void PhysicsWorld::SendTo(GameObject* go, Collider* other, EventKind kind) {
    const auto& comps = go->Components();
    const std::size_t n = comps.size();  // components added by a callback wait for the next event
    // The second bound covers components removed by a callback, which would leave n past the end.
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
        // Checked before each component, so a callback that deactivates the object silences the
        // rest.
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
