/*
 * Runs timed changes of transforms and values from one pooled system. A starting call takes a slot
 * and fills in its kind, target and end value; the returned handle holds only slot and id, so it
 * goes dead by itself when the tween ends. AfterUpdate passes the running tweens through Advance,
 * which works out the progress, and Apply, which writes it. Callbacks run inside that pass and may
 * start or cancel tweens, so new ones wait for the next pass and released slots are recycled only
 * after the current one.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Selects what Begin reads and Apply writes. The three Value kinds only call a function and can
// run without a target; the others write to the target's Transform.
enum class Kind : uint8_t {
    Move,
    MoveAxis,
    Scale,
    Rotate,
    RotateAround,
    ShakePosition,
    ShakeRotation,
    ValueFloat,
    ValueVector,
    ValueColor,
};

// Oscillations per second of a shake on x, y and z: different so the axes do not move in step.
constexpr float kShakeFrequency[3] = {12.f, 14.f, 10.f};

// One pool slot. The meaning of from and to depends on kind: a position, a scale, Euler angles, a
// shake's amount or a colour, with a single number kept in x.
struct TweenData {
    // Tells the slot's present tween from earlier ones that used it; 0 means no tween.
    int id = 0;
    bool alive = false;
    bool fresh = false;    // started from a callback during the current pass
    bool started = false;  // the delay has run out and the start value is known
    // Set by SetFrom. Without it, Begin reads the start of a move, scale or rotation from the
    // object.
    bool hasFrom = false;
    // The has flags of target and owners tell "none was given" from "given but gone since", which
    // an empty reference alone cannot.
    bool hasTarget = false;
    bool hasCompleteOwner = false;
    bool hasOwner = false;
    bool ignoreTimeScale = false;
    Kind kind = Kind::Move;
    Space space = Space::World;
    int axis = 0;
    Ease ease = Ease::Default;
    LoopType loop = LoopType::Once;
    // A negative count repeats without end. For a ping-pong, one loop is the way there and back.
    int loops = 1;
    float duration = 0.f;
    float delay = 0.f;
    // Includes the delay. Double precision keeps small frame steps from being lost in a tween that
    // loops for a long time.
    double elapsed = 0.0;

    Ref<GameObject> target;
    Ref<Object> completeOwner;
    Ref<Object> owner;
    Vector4 from{0.f}, to{0.f};
    Quaternion qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
    Vector3 rotateAxis{0, 1, 0};
    // Kept as an angle because a quaternion cannot hold more than one turn: 720 degrees would
    // equal no turn at all.
    float degrees = 0.f;
    float shakeCycles[3] = {1, 1, 1};

    std::function<void()> onComplete;
    std::function<void(float)> onFloat;
    std::function<void(Vector3)> onVector;
    std::function<void(Color)> onColor;
    std::string name;
};

// Rotation from a toward b by t, the short way, extrapolating past 0..1 for overshooting eases.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // The step that leads from a to b, expressed in a's own frame; that is why it is multiplied
    // back on the right below.
    Quaternion d = glm::inverse(a) * b;
    // A quaternion and its negative are the same rotation; a non-negative w picks the turn of at
    // most 180 degrees.
    if (d.w < 0.f) d = -d;
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Nearly equal rotations have no usable axis, and the division by s below would blow up.
    if (s < 1e-7f) return a;
    const float angle = 2.f * std::atan2(s, d.w);
    const Vector3 axis(d.x / s, d.y / s, d.z / s);
    // Scaling the angle lets t pass 1: a 90 degree step at t = 1.1 turns 99 degrees.
    return glm::normalize(a * glm::angleAxis(angle * t, axis));
}

// Owns the tweens. A slot goes from live to released to free, and enters free_ only through
// Recycle, so a slot in use is never handed out again.
class TweenSystem final : public EngineSystem {
public:
    TweenSystem() {
        pool_.reserve(128);
        free_.reserve(128);
        deferredFree_.reserve(32);
    }

    static TweenSystem& Get() {
        static TweenSystem system;
        // The comma expression makes the registration part of a static's initialiser, so it
        // happens once, on the first use of tweens.
        static const bool registered = (World::RegisterSystem(&system), true);
        (void)registered;
        return system;
    }

    // Reuses the slot recycled last, or grows the pool when none is free. The pointer returned is
    // for filling in the new tween straight away.
    std::pair<int, TweenData*> Allocate() {
        int slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<int>(pool_.size());
            pool_.push_back(std::make_unique<TweenData>());
        }
        TweenData& d = *pool_[slot];
        // Recycle clears only closures and references, so the remaining settings of the slot's
        // former tween are reset here.
        d = TweenData{};
        d.id = ++nextId_;
        // Wraps back to 1 instead of overflowing, and keeps 0 out of use as an id.
        if (nextId_ == INT32_MAX) nextId_ = 0;
        d.alive = true;
        // A tween started by a callback may land in a slot the current pass has yet to reach; the
        // flag keeps it from advancing there.
        d.fresh = updating_;
        ++active_;
        return {slot, &d};
    }

    // The id comparison rejects an old handle whose slot now belongs to a newer tween.
    TweenData* Lookup(int slot, int id) {
        if (slot < 0 || slot >= static_cast<int>(pool_.size())) return nullptr;
        TweenData& d = *pool_[slot];
        return d.alive && d.id == id ? &d : nullptr;
    }

    // Ends the tween for lookups and counts at once, without calling onComplete. A second call
    // does nothing, so a slot cannot enter the free list twice.
    void Release(int slot) {
        TweenData& d = *pool_[slot];
        if (!d.alive) return;
        d.alive = false;
        --active_;
        // A callback of this tween may be running right now: keep its closures until the pass ends.
        if (updating_)
            deferredFree_.push_back(slot);
        else
            Recycle(slot);
    }

    template <class Pred>
    void ReleaseIf(Pred pred) {
        for (std::size_t i = 0; i < pool_.size(); ++i)
            if (pool_[i]->alive && pred(*pool_[i])) Release(static_cast<int>(i));
    }

    template <class Pred>
    int CountIf(Pred pred) const {
        int n = 0;
        for (const auto& d : pool_) n += d->alive && pred(*d) ? 1 : 0;
        return n;
    }

    int Active() const { return active_; }

    void AfterUpdate() override {
        if (active_ == 0 && deferredFree_.empty()) return;
        updating_ = true;
        // Callbacks may grow the pool; slots added now are fresh and wait for the next frame.
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            TweenData& d = *pool_[i];
            if (d.alive && !d.fresh) Advance(static_cast<int>(i), d);
        }
        updating_ = false;
        for (const auto& d : pool_) d->fresh = false;
        for (int slot : deferredFree_) Recycle(slot);
        deferredFree_.clear();
    }

    // The tweens are dropped where they stand; their completion functions do not run.
    void OnWorldReset() override {
        for (std::size_t i = 0; i < pool_.size(); ++i) Release(static_cast<int>(i));
    }

private:
    // Lets go of captured objects now rather than when the slot is next used, then offers the slot
    // for reuse.
    void Recycle(int slot) {
        TweenData& d = *pool_[slot];
        d.onComplete = nullptr;
        d.onFloat = nullptr;
        d.onVector = nullptr;
        d.onColor = nullptr;
        d.target.reset();
        d.completeOwner.reset();
        d.owner.reset();
        free_.push_back(slot);
    }

    // Moves one tween on by a frame: it checks that target and owner still exist, adds the time,
    // waits out the delay, then writes either an interpolated value or the final one.
    void Advance(int slot, TweenData& d) {
        // Losing the target or the owner ends the tween silently, with no last value and no
        // onComplete. Later steps rely on this check when they use the target.
        if ((d.hasTarget && !d.target) || (d.hasOwner && !d.owner)) {
            Release(slot);
            return;
        }
        d.elapsed += d.ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
        // Time past the delay counts as progress: with a delay of 0.5 and 0.6 elapsed, p is 0.1.
        const double p = d.elapsed - d.delay;
        if (p < 0.0) return;
        // Taking the start value only now lets a delayed tween leave from where the object is when
        // the delay ends, not from where it was at creation.
        if (!d.started) {
            Begin(d);
            d.started = true;
        }
        const double cycle = d.loop == LoopType::PingPong ? 2.0 * d.duration : d.duration;
        bool finished;
        // A zero duration finishes on the first step past the delay, whatever the loop setting,
        // and so never reaches the divisions below.
        if (d.duration <= 0.f)
            finished = true;
        else if (d.loop == LoopType::Once)
            finished = p >= d.duration;
        else
            finished = d.loops > 0 && p >= d.loops * cycle;

        if (finished) {
            // A ping-pong finishes back at its start value, the other loop types at their end
            // value.
            Apply(d, 0.f, 0.f, d.loop == LoopType::PingPong ? 0 : 1);
            Complete(slot, d);
            return;
        }
        // A ping-pong with duration 2 has a cycle of 4. At p = 5, local is 1 and t is 0.5, on the
        // way out; at p = 7, local is 3 and t is 1.5, which folds to 0.5 on the way back.
        const double local = d.loop == LoopType::Once ? p : std::fmod(p, cycle);
        float t = static_cast<float>(local / d.duration);
        if (t > 1.f) t = 2.f - t;  // the way back of a ping-pong
        Apply(d, t, Easing::Evaluate(d.ease, t), -1);
    }

    void Complete(int slot, TweenData& d) {
        // Taken out first: the callback may start tweens into this very slot or cancel others.
        std::function<void()> fn = std::move(d.onComplete);
        // Checked before Release, which may clear the reference. A missing owner silences only the
        // callback; the tween itself has run to its end.
        const bool ownerGone = d.hasCompleteOwner && !d.completeOwner;
        Release(slot);
        if (fn && !ownerGone) fn();
    }

    // Captures the start value, once per tween. Value tweens return early because their start was
    // given at creation.
    static void Begin(TweenData& d) {
        if (d.kind == Kind::ValueFloat || d.kind == Kind::ValueVector || d.kind == Kind::ValueColor) return;
        Transform* tr = d.target->transform();
        const bool world = d.space == Space::World;
        switch (d.kind) {
            case Kind::Move:
                if (!d.hasFrom) d.from = Vector4(world ? tr->position() : tr->localPosition(), 0.f);
                break;
            case Kind::MoveAxis:
                if (!d.hasFrom) d.from.x = (world ? tr->position() : tr->localPosition())[d.axis];
                break;
            case Kind::Scale:
                if (!d.hasFrom) d.from = Vector4(tr->localScale(), 0.f);
                break;
            case Kind::Rotate:
                d.qFrom = d.hasFrom ? Quat::Euler(Vector3(d.from)) : (world ? tr->rotation() : tr->localRotation());
                break;
            case Kind::RotateAround:
                // Taken in local space because Apply writes this kind with SetLocalRotation.
                d.qFrom = tr->localRotation();
                break;
            case Kind::ShakePosition:
                d.from = Vector4(world ? tr->position() : tr->localPosition(), 0.f);
                break;
            case Kind::ShakeRotation:
                d.qFrom = world ? tr->rotation() : tr->localRotation();
                break;
            default:
                break;
        }
        // Whole cycles bring each sine back to 0 at t = 1, so the shake dies out without a jump.
        // On x, 0.3 seconds give 12 * 0.3 = 3.6, rounded to 4; 0.02 seconds give 0.24, which
        // rounds to 0 and is raised to 1.
        if (d.kind == Kind::ShakePosition || d.kind == Kind::ShakeRotation)
            for (int i = 0; i < 3; ++i) d.shakeCycles[i] = std::max(1.f, std::round(kShakeFrequency[i] * d.duration));
    }

    // exact: -1 interpolate by e; 0 the start value; 1 the end value, bit for bit.
    static void Apply(TweenData& d, float t, float e, int exact) {
        // Interpolates the first n components and zeroes the others. An overshooting ease carries
        // through: from 0 to 10 with e = 1.1 gives 11. The exact cases skip the arithmetic, whose
        // rounding could miss the end value slightly.
        auto vec = [&](int n) -> Vector4 {
            if (exact == 1) return d.to;
            if (exact == 0) return d.from;
            Vector4 v = d.from + (d.to - d.from) * e;
            for (int i = n; i < 4; ++i) v[i] = 0.f;
            return v;
        };
        const bool world = d.space == Space::World;
        switch (d.kind) {
            case Kind::ValueFloat:
                if (d.onFloat) d.onFloat(vec(1).x);
                return;
            case Kind::ValueVector:
                if (d.onVector) d.onVector(Vector3(vec(3)));
                return;
            case Kind::ValueColor:
                if (d.onColor) {
                    const Vector4 c = vec(4);
                    d.onColor(Color(c.x, c.y, c.z, c.w));
                }
                return;
            default:
                break;
        }
        // Kinds that get here have a target: their starting calls refuse null, and Advance has
        // just released tweens whose target is gone.
        Transform* tr = d.target->transform();
        switch (d.kind) {
            case Kind::Move: {
                const Vector3 p(vec(3));
                if (world)
                    tr->SetPosition(p);
                else
                    tr->SetLocalPosition(p);
                break;
            }
            case Kind::MoveAxis: {
                // Reads the position afresh and replaces one component, so tweens on the other
                // axes of the same object can run alongside.
                Vector3 p = world ? tr->position() : tr->localPosition();
                p[d.axis] = vec(1).x;
                if (world)
                    tr->SetPosition(p);
                else
                    tr->SetLocalPosition(p);
                break;
            }
            case Kind::Scale:
                tr->SetLocalScale(Vector3(vec(3)));
                break;
            case Kind::Rotate: {
                // Goes the short way round: an end three quarters of a turn away is reached by a
                // quarter turn back. RotateAround is the one for long turns.
                const Quaternion q = exact == 1 ? d.qTo : exact == 0 ? d.qFrom : SlerpUnclamped(d.qFrom, d.qTo, e);
                if (world)
                    tr->SetRotation(q);
                else
                    tr->SetLocalRotation(q);
                break;
            }
            case Kind::RotateAround: {
                const float a = exact == 1 ? d.degrees : exact == 0 ? 0.f : d.degrees * e;
                // Builds on the starting rotation each time, so rounding errors do not add up.
                // Multiplying on the right turns about the axis as seen from the object's starting
                // orientation.
                tr->SetLocalRotation(exact == 0 ? d.qFrom : d.qFrom * Quat::AngleAxis(a, d.rotateAxis));
                break;
            }
            case Kind::ShakePosition: {
                Vector3 p(d.from);
                // The final write leaves the offset out and so puts the object back exactly where
                // the shake began.
                if (exact < 0) p += ShakeOffset(d, t, e);
                if (world)
                    tr->SetPosition(p);
                else
                    tr->SetLocalPosition(p);
                break;
            }
            case Kind::ShakeRotation: {
                Quaternion q = d.qFrom;
                if (exact < 0) {
                    const Quaternion off = Quat::Euler(ShakeOffset(d, t, e));
                    // On the left the offset turns about the world's axes, on the right about the
                    // object's own.
                    q = world ? off * d.qFrom : d.qFrom * off;
                }
                if (world)
                    tr->SetRotation(q);
                else
                    tr->SetLocalRotation(q);
                break;
            }
            default:
                break;
        }
    }

    // A sine per axis, fading as e rises. With an amount of 2, one cycle and a linear ease, t =
    // 0.25 gives 2 * 0.75 * 1 = 1.5.
    static Vector3 ShakeOffset(const TweenData& d, float t, float e) {
        const float decay = 1.f - e;
        Vector3 off;
        for (int i = 0; i < 3; ++i) off[i] = d.to[i] * decay * std::sin(2.f * Mathf::PI * d.shakeCycles[i] * t);
        return off;
    }

    // Held by pointer so that a TweenData keeps its address when a callback makes the pool grow;
    // Advance and Apply hold references across such calls.
    std::vector<std::unique_ptr<TweenData>> pool_;
    std::vector<int> free_;
    // Slots released during a pass. Recycling one earlier could destroy a closure while it is
    // still running.
    std::vector<int> deferredFree_;
    int nextId_ = 0;
    int active_ = 0;
    // True while AfterUpdate walks the pool; it decides whether new tweens are fresh and whether
    // released slots have to wait.
    bool updating_ = false;
};

// Warns with the name of the public call and gives back an empty handle, so a missing object does
// not stop the caller.
TweenHandle Fail(const char* op) {
    Debug::LogWarning(std::string("Tween::") + op + ": no target object");
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle

namespace {
// The setters look the tween up here on each call, so on one that has ended they do nothing and
// still return the handle for chaining.
TweenData* Resolve(int slot, int id) { return id ? TweenSystem::Get().Lookup(slot, id) : nullptr; }
}  // namespace

bool TweenHandle::IsValid() const { return Resolve(slot_, id_) != nullptr; }

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenData* d = Resolve(slot_, id_)) d->ease = ease;
    return *this;
}

// Progress is elapsed time minus delay, so raising the delay of a running tween sets it back, or
// holds it still until the time catches up.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenData* d = Resolve(slot_, id_)) d->delay = std::max(0.f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoop(LoopType type, int count) {
    if (TweenData* d = Resolve(slot_, id_)) {
        d->loop = type;
        // Negative counts become -1, endless, and 0 becomes 1. LoopType::Once ignores the count.
        d->loops = count < 0 ? -1 : std::max(1, count);
    }
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> onComplete) {
    if (TweenData* d = Resolve(slot_, id_)) {
        d->onComplete = std::move(onComplete);
        // Clears the owner of an earlier callback, which could otherwise silence this one.
        d->hasCompleteOwner = false;
        d->completeOwner.reset();
    }
    return *this;
}

// The callback runs only if the owner still exists when the tween ends. Unlike SetOwner, this does
// not stop the tween itself.
TweenHandle& TweenHandle::SetOnComplete(Object* owner, std::function<void()> onComplete) {
    if (TweenData* d = Resolve(slot_, id_)) {
        d->onComplete = std::move(onComplete);
        d->hasCompleteOwner = true;
        d->completeOwner = Ref<Object>(owner);
    }
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (TweenData* d = Resolve(slot_, id_)) d->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string name) {
    if (TweenData* d = Resolve(slot_, id_)) d->name = std::move(name);
    return *this;
}

TweenHandle& TweenHandle::SetOwner(Object* owner) {
    if (TweenData* d = Resolve(slot_, id_)) {
        // Passing null removes the owner, and the tween no longer depends on one.
        d->hasOwner = owner != nullptr;
        d->owner = Ref<Object>(owner);
    }
    return *this;
}

TweenHandle& TweenHandle::SetFrom(const Vector3& from) {
    if (TweenData* d = Resolve(slot_, id_)) {
        // Once the start value has been taken, a new one is ignored rather than making the object
        // jump.
        if (d->started) return *this;
        switch (d->kind) {
            case Kind::Move:
            case Kind::Scale:
            case Kind::Rotate:
            case Kind::ValueVector:
                d->from = Vector4(from, 0.f);
                break;
            case Kind::MoveAxis:
            case Kind::ValueFloat:
                d->from.x = from.x;
                break;
            default:
                return *this;  // shakes and turns always start where the object is
        }
        d->hasFrom = true;
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Starting tweens

struct TweenAccess {
    static TweenHandle Make(int slot, int id) { return TweenHandle(slot, id); }
};

namespace {
// The common part of the starting calls. The caller writes the end value through the returned
// pointer right after, before the tween can advance.
std::pair<TweenHandle, TweenData*> Start(GameObject* go, Kind kind, Space space, float time) {
    auto [slot, d] = TweenSystem::Get().Allocate();
    d->kind = kind;
    d->space = space;
    // A negative, infinite or NaN time becomes 0, so the tween jumps to its end on the first step
    // past the delay.
    d->duration = std::isfinite(time) ? std::max(0.f, time) : 0.f;
    d->hasTarget = go != nullptr;
    d->target = Ref<GameObject>(go);
    return {TweenAccess::Make(slot, d->id), d};
}

TweenHandle MoveOn(const char* op, GameObject* go, const Vector3& to, float time, Space space) {
    if (!go) return Fail(op);
    auto [h, d] = Start(go, Kind::Move, space, time);
    d->to = Vector4(to, 0.f);
    return h;
}

// The axis is an index into the position: 0 for x, 1 for y, 2 for z.
TweenHandle MoveAxis(const char* op, GameObject* go, int axis, float to, float time, Space space) {
    if (!go) return Fail(op);
    auto [h, d] = Start(go, Kind::MoveAxis, space, time);
    d->axis = axis;
    d->to.x = to;
    return h;
}

TweenHandle RotateTo(const char* op, GameObject* go, const Vector3& eulerTo, float time, Space space) {
    if (!go) return Fail(op);
    auto [h, d] = Start(go, Kind::Rotate, space, time);
    d->to = Vector4(eulerTo, 0.f);
    // Converted once here, since the end rotation stays the same for the whole run.
    d->qTo = Quat::Euler(eulerTo);
    return h;
}
}  // namespace

TweenHandle Tween::Move(GameObject* go, const Vector3& to, float time) {
    return MoveOn("Move", go, to, time, Space::World);
}
TweenHandle Tween::MoveLocal(GameObject* go, const Vector3& to, float time) {
    return MoveOn("MoveLocal", go, to, time, Space::Self);
}
TweenHandle Tween::MoveX(GameObject* go, float to, float time) {
    return MoveAxis("MoveX", go, 0, to, time, Space::World);
}
TweenHandle Tween::MoveY(GameObject* go, float to, float time) {
    return MoveAxis("MoveY", go, 1, to, time, Space::World);
}
TweenHandle Tween::MoveZ(GameObject* go, float to, float time) {
    return MoveAxis("MoveZ", go, 2, to, time, Space::World);
}
TweenHandle Tween::MoveLocalX(GameObject* go, float to, float time) {
    return MoveAxis("MoveLocalX", go, 0, to, time, Space::Self);
}
TweenHandle Tween::MoveLocalY(GameObject* go, float to, float time) {
    return MoveAxis("MoveLocalY", go, 1, to, time, Space::Self);
}
TweenHandle Tween::MoveLocalZ(GameObject* go, float to, float time) {
    return MoveAxis("MoveLocalZ", go, 2, to, time, Space::Self);
}

TweenHandle Tween::Scale(GameObject* go, const Vector3& to, float time) {
    if (!go) return Fail("Scale");
    auto [h, d] = Start(go, Kind::Scale, Space::Self, time);
    d->to = Vector4(to, 0.f);
    return h;
}

TweenHandle Tween::Rotate(GameObject* go, const Vector3& eulerTo, float time) {
    return RotateTo("Rotate", go, eulerTo, time, Space::World);
}
TweenHandle Tween::RotateLocal(GameObject* go, const Vector3& eulerTo, float time) {
    return RotateTo("RotateLocal", go, eulerTo, time, Space::Self);
}

TweenHandle Tween::RotateAround(GameObject* go, const Vector3& axis, float degrees, float time) {
    if (!go) return Fail("RotateAround");
    // Compares the squared length, so axes shorter than about 1e-6 are refused; normalising one
    // would divide by almost nothing.
    if (glm::dot(axis, axis) < 1e-12f) {
        Debug::LogWarning("Tween::RotateAround: the axis is zero");
        return {};
    }
    auto [h, d] = Start(go, Kind::RotateAround, Space::Self, time);
    d->rotateAxis = glm::normalize(axis);
    d->degrees = degrees;
    return h;
}

TweenHandle Tween::ShakePosition(GameObject* go, const Vector3& amount, float time, Space space) {
    if (!go) return Fail("ShakePosition");
    auto [h, d] = Start(go, Kind::ShakePosition, space, time);
    d->to = Vector4(amount, 0.f);
    // Linear makes the strength fade evenly. Under the default ease only a quarter of it would be
    // left halfway, as OutQuad gives 0.75 at 0.5.
    d->ease = Ease::Linear;
    return h;
}

TweenHandle Tween::ShakeRotation(GameObject* go, const Vector3& amountEuler, float time, Space space) {
    if (!go) return Fail("ShakeRotation");
    auto [h, d] = Start(go, Kind::ShakeRotation, space, time);
    d->to = Vector4(amountEuler, 0.f);
    d->ease = Ease::Linear;
    return h;
}

// The object may be null here. When one is given, the tween ends with it and Cancel on that object
// finds it.
TweenHandle Tween::Value(GameObject* go, float from, float to, float time, std::function<void(float)> onUpdate) {
    auto [h, d] = Start(go, Kind::ValueFloat, Space::Self, time);
    d->from.x = from;
    d->to.x = to;
    d->onFloat = std::move(onUpdate);
    return h;
}

TweenHandle Tween::Value(GameObject* go, const Vector3& from, const Vector3& to, float time,
                         std::function<void(Vector3)> onUpdate) {
    auto [h, d] = Start(go, Kind::ValueVector, Space::Self, time);
    // Stored without hasFrom because Begin leaves value tweens alone; SetFrom can still replace it
    // before the start.
    d->from = Vector4(from, 0.f);
    d->to = Vector4(to, 0.f);
    d->onVector = std::move(onUpdate);
    return h;
}

TweenHandle Tween::Value(GameObject* go, const Color& from, const Color& to, float time,
                         std::function<void(Color)> onUpdate) {
    auto [h, d] = Start(go, Kind::ValueColor, Space::Self, time);
    d->from = from.ToVec4();
    d->to = to.ToVec4();
    d->onColor = std::move(onUpdate);
    return h;
}

// ---------------------------------------------------------------------------------------------
// Stopping and counting

void Tween::Cancel(GameObject* go) {
    if (!go) return;
    // A cancelled tween stops where it is: no end value is written and onComplete does not run.
    TweenSystem::Get().ReleaseIf([go](const TweenData& d) { return d.hasTarget && d.target.get() == go; });
}

void Tween::Cancel(int id) {
    if (id == 0) return;
    // A bare id does not tell the slot, so the whole pool is searched, unlike a lookup through a
    // handle.
    TweenSystem::Get().ReleaseIf([id](const TweenData& d) { return d.id == id; });
}

void Tween::CancelByName(std::string_view name) {
    // Several tweens can share a name, and all that match are cancelled.
    TweenSystem::Get().ReleaseIf([name](const TweenData& d) { return d.name == name; });
}

void Tween::CancelOwned(const Object* owner) {
    if (!owner) return;
    TweenSystem::Get().ReleaseIf([owner](const TweenData& d) { return d.hasOwner && d.owner.get() == owner; });
}

void Tween::CancelAll() {
    // When called from a callback, the tweens stop at once, but their slots return only at the end
    // of the pass.
    TweenSystem::Get().ReleaseIf([](const TweenData&) { return true; });
}

// Tweens still waiting out their delay count too.
int Tween::CountOf(const GameObject* go) {
    if (!go) return 0;
    return TweenSystem::Get().CountIf([go](const TweenData& d) { return d.hasTarget && d.target.get() == go; });
}

// Already false inside the tween's own onComplete, because Complete releases the slot before
// calling it.
bool Tween::IsTweening(int id) {
    return id != 0 && TweenSystem::Get().CountIf([id](const TweenData& d) { return d.id == id; }) > 0;
}

int Tween::CountOwned(const Object* owner) {
    if (!owner) return 0;
    return TweenSystem::Get().CountIf([owner](const TweenData& d) { return d.hasOwner && d.owner.get() == owner; });
}

// Reads the counter kept by Allocate and Release instead of walking the pool.
int Tween::ActiveCount() { return TweenSystem::Get().Active(); }
