#include "game/camera/ChaseCamera.h"

#include "engine/core/Engine.h"

Ref<ChaseCamera> ChaseCamera::instance;

void ChaseCamera::Start() { trans = transform(); }

void ChaseCamera::LateUpdate() {
    Transform* t = trans ? trans.get() : transform();
    if (!chase) {
        t->LookAt(lookAtPos);
        return;
    }
    // In the run scenes the follow rig places the camera and no target is given.
    if (!target) return;
    const Vector3 desired = target->position() + target->forward() * forwardOffset - dir * distance + Vec3::up * height;
    offset = desired;
    t->SetPosition(lerpPos ? Vec3::Lerp(t->position(), desired, Time::deltaTime * chaseSpeed) : desired);
    // A zero rot is no rotation at all: hold the current one until a view is given.
    if (glm::dot(rot, rot) > 0.5f) t->SetRotation(Quat::Slerp(t->rotation(), rot, Time::deltaTime * rotationSpeed));
}

void ChaseCamera::RotateCam(Vector3 currDir, Vector3 nextDir) {
    const Quaternion look = Quat::LookRotation(currDir + nextDir, Vec3::up);
    rot = Quat::Euler(angleX, Quat::EulerAngles(look).y, 0.f);
    dir = currDir + nextDir;
}

void ChaseCamera::Shake(float power, float duration) { StartCoroutine(ShakeEffect(power, duration)); }

Routine ChaseCamera::ShakeEffect(float /*_pow*/, float /*_dur*/) { co_await NextFrame{}; }

void ChaseCamera::ResetStatics() { instance.reset(); }
