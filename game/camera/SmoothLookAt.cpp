/*
 * Works only while isCrashed is exactly 1; AutoCam stops for any non-zero value, so the two never
 * run in the same state.
 */
#include "game/camera/SmoothLookAt.h"

#include "engine/core/Engine.h"
#include "game/services/VessaBridge.h"

Ref<Transform> SmoothLookAt::target;

void SmoothLookAt::Update() {
    if (VessaBridge::isCrashed != 1 || !pivot || !target) return;
    const Vector3 aim = target->position();
    // Aimed from where the pivot stands before it moves this frame.
    const Quaternion look = Quat::LookRotation(aim - pivot->position(), Vec3::up);
    // Heads for a point one unit short of the target along world z, covering about a sixtieth of
    // the gap per frame at 60 frames per second.
    pivot->SetPosition(Vec3::Lerp(pivot->position(), {aim.x, aim.y, aim.z - 1.f}, Time::deltaTime));
    pivot->SetRotation(Quat::Lerp(pivot->rotation(), look, Time::deltaTime));
}

void SmoothLookAt::ResetStatics() { target.reset(); }
