/*
 * Runs the whole gate sequence from one touch of the sensor. The trigger asks for slow motion and
 * sets off doors, animations and effects at once, then a coroutine times the camera shake and the
 * return to normal time. A count of presses still waiting lets OnDisable and OnDestroy give the
 * time back if the coroutine cannot.
 */
#include "game/track/OpenDoorMission.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraShakes.h"
#include "game/camera/CameraValues.h"
#include "game/core/GameStatistics.h"
#include "game/core/TimeScale.h"
#include "game/track/TrackAnimation.h"

void OpenDoorMission::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->tag != "PlayerCube") return;

    TimeScale::Ask(TimeRequest::GateKey);
    ++GameStatistics::Press_Key_X_Times;
    if (SoundManager::instance) SoundManager::PlaySfx(SoundManager::SOUND_KEY_PRESSED);

    for (const Ref<Transform>& cube : button_Cube)
        if (Transform* t = cube.get())
            if (auto* r = t->gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(true);
    for (const Ref<Transform>& door : openable_doors)
        if (Transform* t = door.get()) Tween::MoveY(t->gameObject(), down_Range, Tween::kDefaultTime);
    if (openDoorKey_Effect)
        Object::Instantiate(openDoorKey_Effect, transform()->position() + Vector3(0.f, 2.f, 0.f), Quat::identity);
    // An empty first slot skips the whole list.
    if (!_animation.empty() && _animation.front())
        for (const Ref<Animation>& anim : _animation) TrackAnimation::Play(anim.get(), "Rotate", anim_speed);
    for (const Ref<GameObject>& fx : particleEffect)
        if (fx) fx->SetActive(true);
    for (const Ref<GameObject>& fx : Unparent_particleEffect) {
        if (!fx) continue;
        fx->SetActive(true);
        // Detached with its world placement kept, so the effect stays where it is and no longer
        // depends on the key's parents.
        fx->transform()->SetParent(nullptr, true);
    }

    // Raised before the routine starts, so an early end already finds this press pending.
    ++pendingSlowMotion_;
    StartCoroutine(SlowMotion());
}

Routine OpenDoorMission::SlowMotion() {
    co_await WaitForSeconds{kShakeWait};
    // A tween already moving the main camera is left to finish; otherwise the shake restores the
    // rest rotation when it completes.
    if (!CameraShakes::IsMainCameraTweening()) CameraShakes::GateShake(this, [this] { ResetActualValue(); });
    // The waits add up: time is handed back 1.1 scaled seconds after the press.
    co_await WaitForSeconds{kSlowMotion};
    if (pendingSlowMotion_ > 0) --pendingSlowMotion_;
    TimeScale::Ask(TimeRequest::GateKeyOver);
}

void OpenDoorMission::ResetActualValue() {
    Debug::Log("Reset");
    CameraValues::RestoreMainCamera();
}

// Asks once however many presses are pending. Clearing the count first makes a later call, such as
// OnDestroy after OnDisable, do nothing.
void OpenDoorMission::EndPendingSlowMotion() {
    if (pendingSlowMotion_ == 0) return;
    pendingSlowMotion_ = 0;
    TimeScale::Ask(TimeRequest::GateKeyOver);
}

void OpenDoorMission::OnDisable() {
    // Switched off with its object, the routines are gone; a component merely disabled keeps them.
    if (!gameObject()->activeInHierarchy()) EndPendingSlowMotion();
}

void OpenDoorMission::OnDestroy() { EndPendingSlowMotion(); }
