/*
 * Update eases the model's local yaw toward TargetLean, while DoWheelie tips and lifts the same
 * object with tweens and starts the camera's wobble. A wheelie then ends in two separate places:
 * ReturnFromWheelie lowers the model and clears the wheelie flag, and the shake's completion calls
 * ResetActualValue to restore the camera and hide the particles.
 */
#include "game/camera/CameraMove.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraShakes.h"
#include "game/camera/CameraValues.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Monitor.h"

bool CameraMove::wheelie = false;

void CameraMove::Start() {
    isMobile = Application::isMobilePlatform();
    car_ = GetComponentInParent<CarController>();
}

// Falls back to the shared controller when none was found above the model; with neither, the car
// counts as alive.
bool CameraMove::CarIsDying() const {
    const CarController* car = car_ ? car_.get() : CarController::instance.get();
    return car && car->die_Checker;
}

float CameraMove::TargetLean() const {
    // Leaning needs Monitor::direction to be 0. A sideways tilt of 0.5 g then gives 0.5 x -15 =
    // -7.5 degrees.
    if (Monitor::direction != 0 || CarIsDying()) return 0.f;
    // Not clamped: a phone shaken harder than one g leans further.
    return (isMobile ? Input::acceleration().x : Input::GetAxis("Horizontal")) * -kLean;
}

void CameraMove::Update() {
    angle = TargetLean();
    Transform* t = transform();
    const Vector3 e = t->localEulerAngles();
    // LerpAngle goes the short way round, so a yaw read back as 350 reaches 5 through 0. At 60
    // frames per second each frame closes a third of the gap.
    steer = Mathf::LerpAngle(e.y, angle, Time::deltaTime * kLeanRate);
    t->SetLocalEulerAngles({e.x, steer, e.z});
}

void CameraMove::DoWheelie() {
    // Refused before any state changes, so a wheelie asked for during a camera tween is neither
    // counted nor heard.
    if (CameraShakes::IsMainCameraTweening()) return;
    ++wheelies;
    if (wheelieParticle) wheelieParticle->SetActive(true);
    SoundManager::PlaySfx(SoundManager::SOUND_PlayerWheelie);
    wheelie = true;
    CameraShakes::WheelieShake(this, [this] { ResetActualValue(); });
    GameObject* model = gameObject();
    Tween::RotateLocal(model, {-20.f, 0.f, 0.f}, kWheelieStep).SetEase(Ease::Linear);
    Tween::MoveLocal(model, {0.f, 0.5f, 0.f}, kWheelieStep).SetEase(Ease::Linear);
    StartCoroutine(ReturnFromWheelie(kWheelieStep));
}

Routine CameraMove::ReturnFromWheelie(float d) {
    // This wait starts together with the lift: with d = 0.5 the nose rises for 0.5 s, holds for
    // 0.5 s and returns in 0.5 s, so wheelie clears after about 1.5 s.
    co_await WaitForSeconds{2.f * d};
    GameObject* model = gameObject();
    Tween::RotateLocal(model, Vector3(0.f), d).SetEase(Ease::Linear);
    Tween::MoveLocal(model, Vector3(0.f), d).SetEase(Ease::Linear);
    co_await WaitForSeconds{d};
    wheelie = false;
}

void CameraMove::ResetActualValue() {
    Debug::Log("Reset");
    CameraValues::RestoreMainCamera();
    if (wheelieParticle) wheelieParticle->SetActive(false);
}

void CameraMove::ResetStatics() { wheelie = false; }
