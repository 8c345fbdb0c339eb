#include "game/vehicle/LeftRightSteer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/vehicle/CarController.h"

float LeftRightSteer::inputHorizontal = 0.f;

void LeftRightSteer::Awake() {
    MobileControls = Application::isMobilePlatform();
    moveSpeed = 60.f;
}

void LeftRightSteer::Start() {
    // Our road lies at y = 0 with the car on it: the height to hold is the car's own.
    if (Transform* car = playerCar.get()) roadY = car->position().y - kRideHeight;
}

bool LeftRightSteer::SteeringAllowed() const {
    const CarController* car = CarController::instance.get();
    if (!car || car->die_Checker || car->Wrecked()) return false;
    if (car->insideCorner || car->state == CarState::Drifting || !car->cornerPassed) return false;
    // A car that has stopped (paused, at the stage end, held by an alert) does not slide sideways.
    const GameManager* gm = GameManager::instance.get();
    return car->state == CarState::MoveForward && !(gm && gm->isPaused);
}

void LeftRightSteer::Smooth(float h) {
    const float rate = std::fabs(h) / 3.f;
    if (inputX < h) inputX = std::min(inputX + rate, h);
    if (h < inputX) inputX = std::max(inputX - rate, h);
    if (h == 0.f) inputX = 0.f;
}

float LeftRightSteer::Step() const {
    const float dt = Time::deltaTime;
    float d = handlingSelected / 100.f * inputX * horSpeedMultiplier * dt * 100.f / 1.66f;
    if (printedSpeed < 60.f) d *= printedSpeed * 0.8f / 60.f;
    const float limit = kMaxStepPerFrame * dt / kReferenceFrame;
    return std::clamp(d, -limit, limit);
}

void LeftRightSteer::Update() {
    inputHorizontal = MobileControls ? Input::acceleration().x : Input::GetAxis("Horizontal");
    const float h = inputHorizontal;
    if (!SteeringAllowed()) return;
    const CarController& car = *CarController::instance.get();

    leftBoundary = car.roadCenter - halfRoadSize;
    rightBoundary = car.roadCenter + halfRoadSize;
    Smooth(h);
    SoundManager::MusicStereoPan(inputX * 0.5f);

    const float d = Step();
    Transform* moved = playerCar.get();
    const Vector3 at = moved ? moved->position() : Vector3(0.f);
    Vector3 to = at;
    const Vector3 heading = car.currDirection;
    bool known = true;
    if (heading == Vec3::forward)
        to.x = at.x + d;
    else if (heading == Vec3::back)
        to.x = at.x - d;
    else if (heading == Vec3::left)
        to.z = at.z + d;
    else if (heading == Vec3::right)
        to.z = at.z - d;
    else
        known = false;
    if (known && moved) {
        float& lateral = heading.x == 0.f ? to.x : to.z;
        // The limits stop the steering; they never shove a car that a late release left outside
        // them (it would jump sideways on the first straight frame).
        const float now = heading.x == 0.f ? at.x : at.z;
        lateral = std::clamp(lateral, std::min(leftBoundary, now), std::max(rightBoundary, now));
        to.y = roadY + kRideHeight;
        if (Time::timeScale > 0.f)
            moved->SetPosition(Vec3::Lerp(at, to, Time::deltaTime * moveSpeed / Time::timeScale));
    }

    if (std::fabs(h) > 0.08f && horSpeedMultiplier < actualHorSpeedMultiplier)
        horSpeedMultiplier += h > 0.08f ? 0.02f : 0.025f;
}

void LeftRightSteer::ResetStatics() { inputHorizontal = 0.f; }
