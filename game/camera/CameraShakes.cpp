/*
 * Each shake looks up the current main camera, starts one tween on it and hands back the handle.
 * Without a camera the handle is empty and a supplied completion is never attached. CrashShake and
 * TriggerShake attach no completion themselves, so a caller that needs one must use the returned
 * handle.
 */
#include "game/camera/CameraShakes.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraValues.h"

namespace {
// Without an owner nothing ties the callback to an object's lifetime, so it must not capture
// anything that may be destroyed before the tween ends.
void SetCompletion(TweenHandle& h, Object* owner, std::function<void()> fn) {
    if (owner)
        h.SetOnComplete(owner, std::move(fn));
    else
        h.SetOnComplete(std::move(fn));
}
}  // namespace

GameObject* CameraShakes::MainCamera() {
    Camera* cam = Camera::main();
    return cam ? cam->gameObject() : nullptr;
}

bool CameraShakes::IsMainCameraTweening() { return Tween::IsTweening(MainCamera()); }

TweenHandle CameraShakes::CrashShake() {
    GameObject* cam = MainCamera();
    if (!cam) return {};
    return Tween::ShakeRotation(cam, {2.25f, 1.25f, 2.25f}, 1.f, Space::Self).SetEase(Ease::Linear);
}

TweenHandle CameraShakes::WheelieShake(Object* owner, std::function<void()> onComplete) {
    GameObject* cam = MainCamera();
    if (!cam) return {};
    // The delay equals CameraMove's lift time, so the wobble starts as the nose reaches its height
    // and ends at 0.5 + 0.35 = 0.85 s.
    TweenHandle h =
        Tween::ShakeRotation(cam, {0.25f, 1.f, 3.f}, 0.35f, Space::Self).SetEase(Ease::Linear).SetDelay(0.5f);
    SetCompletion(h, owner, std::move(onComplete));
    return h;
}

TweenHandle CameraShakes::TriggerShake(float delay) {
    GameObject* cam = MainCamera();
    if (!cam) return {};
    return Tween::ShakePosition(cam, {1.f, 1.25f, 1.f}, 0.5f, Space::Self).SetEase(Ease::Linear).SetDelay(delay);
}

TweenHandle CameraShakes::GateShake(Object* owner, std::function<void()> onComplete) {
    GameObject* cam = MainCamera();
    // A skipped shake drops onComplete as well, so callers cannot count on it to move their own
    // state forward.
    if (!cam || Tween::IsTweening(cam)) return {};
    TweenHandle h = Tween::ShakeRotation(cam, {2.25f, 0.15f, 2.25f}, 0.5f, Space::Self).SetEase(Ease::InBack);
    SetCompletion(h, owner,
                  onComplete ? std::move(onComplete) : std::function<void()>(&CameraValues::RestoreMainCamera));
    return h;
}
