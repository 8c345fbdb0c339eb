#pragma once
#include <functional>

#include "engine/tween/Tween.h"

class GameObject;
class Object;

// The main camera's shakes, one per happening. All run in the camera's local space and in
// scaled time. A handle that names no tween (id 0) means nothing was started.
class CameraShakes {
public:
    // The crash scene's jolt: rotation (2.25, 1.25, 2.25) degrees for 1 s, linear.
    static TweenHandle CrashShake();
    // The wheelie's wobble: rotation (0.25, 1, 3) for 0.35 s, linear, after 0.5 s. The callback
    // (skipped if `owner` is gone by then) is expected to restore the rest rotation.
    static TweenHandle WheelieShake(Object* owner, std::function<void()> onComplete);
    // A scripted track trigger's rumble: position (1, 1.25, 1) for 0.5 s, linear, after `delay`.
    static TweenHandle TriggerShake(float delay = 0.f);
    // An opening gate: rotation (2.25, 0.15, 2.25) for 0.5 s, ease-in-back, then the callback
    // (the rest rotation is restored when none is given). Skipped while any tween runs on the
    // main camera, so a second gate never stacks on the first.
    static TweenHandle GateShake(Object* owner = nullptr, std::function<void()> onComplete = {});

    // The main camera's object, or null.
    static GameObject* MainCamera();
    // Whether any tween (a shake or anything else) runs on the main camera.
    static bool IsMainCameraTweening();
};
