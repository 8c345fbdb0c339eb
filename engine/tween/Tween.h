#pragma once
// Tweens: move, scale, rotate or shake an object, or drive a value, over a duration along an ease
// curve. They advance after Update and routines, in scaled time unless marked otherwise.
//
//   Tween::MoveLocal(go, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetOnComplete([] { ... });
//
// Timing: a tween started before or during a frame's Update advances by that frame's delta time
// in the same frame; one started from a tween callback first advances in the next frame. The
// start value of a transform tween is read when its delay has run out. On completion the target
// is set exactly to the end value and then the completion callback runs. A tween whose target
// object is destroyed ends silently, as does a cancelled one. Tweens keep running while their
// object is inactive. Without SetEase a tween uses Ease::Default, a shake Ease::Linear.
//
// Several components may tween the same object: each tags its tweens with itself (SetOwner) and
// stops only those (CancelOwned), leaving the others' tweens of that object running.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/MathTypes.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

class GameObject;
class Object;

enum class LoopType {
    Once,
    Restart,   // from the start value to the end value, again and again
    PingPong,  // to the end value and back
};

// Names one started tween. Setters are chainable and do nothing once the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;

    // 0 for a handle that names no tween.
    int id() const { return id_; }
    // The tween is still running (or waiting out its delay).
    bool IsValid() const;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // count: how many cycles run before the tween completes (a ping-pong cycle is there and
    // back); -1 loops until cancelled, and such a tween never calls its completion callback.
    TweenHandle& SetLoop(LoopType type, int count = -1);
    TweenHandle& SetOnComplete(std::function<void()> onComplete);
    // The callback is skipped when `owner` has been destroyed by the time the tween completes.
    TweenHandle& SetOnComplete(Object* owner, std::function<void()> onComplete);
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    // A name for Tween::CancelByName.
    TweenHandle& SetId(std::string name);
    // Tags the tween with whoever started it, for CancelOwned and CountOwned. A tween whose owner
    // has been destroyed ends silently, as one whose target is gone.
    TweenHandle& SetOwner(Object* owner);
    // Start from this value instead of the target's value when the delay ends (move, scale,
    // rotate as Euler angles, value tweens: x for a float, xyz for a vector).
    TweenHandle& SetFrom(const Vector3& from);

private:
    friend struct TweenAccess;
    TweenHandle(int slot, int id) : slot_(slot), id_(id) {}
    int slot_ = -1;
    int id_ = 0;
};

class Tween {
public:
    // The duration to use where the caller has no opinion.
    static constexpr float kDefaultTime = 1.f;

    // Position in world space / local space.
    static TweenHandle Move(GameObject* go, const Vector3& to, float time);
    static TweenHandle MoveLocal(GameObject* go, const Vector3& to, float time);
    // One coordinate only; the others stay free for other code and tweens.
    static TweenHandle MoveX(GameObject* go, float to, float time);
    static TweenHandle MoveY(GameObject* go, float to, float time);
    static TweenHandle MoveZ(GameObject* go, float to, float time);
    static TweenHandle MoveLocalX(GameObject* go, float to, float time);
    static TweenHandle MoveLocalY(GameObject* go, float to, float time);
    static TweenHandle MoveLocalZ(GameObject* go, float to, float time);
    // Local scale.
    static TweenHandle Scale(GameObject* go, const Vector3& to, float time);
    // To a rotation given as Euler angles (degrees), the short way round, world / local.
    static TweenHandle Rotate(GameObject* go, const Vector3& eulerTo, float time);
    static TweenHandle RotateLocal(GameObject* go, const Vector3& eulerTo, float time);
    // By `degrees` about an axis of the object's own frame; any angle, full turns included.
    static TweenHandle RotateAround(GameObject* go, const Vector3& axis, float degrees, float time);
    // A decaying oscillation of up to `amount` per axis that ends exactly at the start pose. The
    // ease shapes the decay; the oscillation itself is deterministic (no random numbers).
    static TweenHandle ShakePosition(GameObject* go, const Vector3& amount, float time, Space space = Space::Self);
    // Same, with `amount` in degrees per Euler axis.
    static TweenHandle ShakeRotation(GameObject* go, const Vector3& amountEuler, float time, Space space = Space::Self);
    // A value handed to `onUpdate` each frame; `go` owns the tween (it ends with the object and
    // counts toward CountOf). `go` may be null for a tween owned by nothing.
    static TweenHandle Value(GameObject* go, float from, float to, float time, std::function<void(float)> onUpdate);
    static TweenHandle Value(GameObject* go, const Vector3& from, const Vector3& to, float time,
                             std::function<void(Vector3)> onUpdate);
    static TweenHandle Value(GameObject* go, const Color& from, const Color& to, float time,
                             std::function<void(Color)> onUpdate);

    // Stopping never calls completion callbacks.
    static void Cancel(GameObject* go);
    static void Cancel(int id);
    static void CancelByName(std::string_view name);
    // Only the tweens tagged with this owner.
    static void CancelOwned(const Object* owner);
    static void CancelAll();

    static int CountOf(const GameObject* go);
    static bool IsTweening(const GameObject* go) { return CountOf(go) > 0; }
    static bool IsTweening(int id);
    static int CountOwned(const Object* owner);
    static int ActiveCount();
};
