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
    if (!car || car->Wrecked()) return false;  // dying (die_Checker), thrown or handed over
    if (car->insideCorner || car->state == CarState::Drifting || !car->cornerPassed) return false;
    // A car that has stopped (paused, at the stage end, held by an alert) does not slide sideways.
    const GameManager* gm = GameManager::instance.get();
    return car->state == CarState::MoveForward && !(gm && gm->isPaused);
}

void LeftRightSteer::Smooth(float h) {
    // A third of the input's size per 1/60 s, so the lag is the same at any frame rate.
    const float rate = std::fabs(h) / 3.f * Time::unscaledDeltaTime / kReferenceFrame;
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
    if (!SteeringAllowed()) {
        steering_ = false;
        return;
    }
    const CarController& car = *CarController::instance.get();

    leftBoundary = car.roadCenter - halfRoadSize;
    rightBoundary = car.roadCenter + halfRoadSize;
    Smooth(h);
    SoundManager::MusicStereoPan(inputX * 0.5f);

    const float d = Step();
    // Which coordinate runs across the road, and which way is the car's own right on it.
    const Vector3 heading = car.currDirection;
    bool acrossIsX = true;
    float toRight = 1.f;
    bool known = true;
    if (heading == Vec3::forward)
        acrossIsX = true, toRight = 1.f;
    else if (heading == Vec3::back)
        acrossIsX = true, toRight = -1.f;
    else if (heading == Vec3::left)
        acrossIsX = false, toRight = 1.f;
    else if (heading == Vec3::right)
        acrossIsX = false, toRight = -1.f;
    else
        known = false;

    Transform* moved = playerCar.get();
    if (known && moved) {
        const Vector3 at = moved->position();
        const float now = acrossIsX ? at.x : at.z;
        if (!steering_ || heading != heading_) target_ = now;
        // The limits stop the steering; they never shove a car that a late release left outside
        // them (it would jump sideways on the first straight frame).
        target_ = std::clamp(target_ + toRight * d, std::min(leftBoundary, now), std::max(rightBoundary, now));
        Vector3 to = at;
        (acrossIsX ? to.x : to.z) = target_;
        to.y = roadY + kRideHeight;
        // Each step goes into the target, which the car reaches at once at 60 frames a second or
        // fewer and within a frame or two above: the car covers the same road at any frame rate.
        // Nothing is written when there is nowhere to go: a moved car dirties all that rides on it.
        if (Time::timeScale > 0.f && to != at)
            moved->SetPosition(Vec3::Lerp(at, to, Time::unscaledDeltaTime * moveSpeed));
        steering_ = true;
        heading_ = heading;
    } else {
        steering_ = false;
    }

    if (std::fabs(h) > 0.08f && horSpeedMultiplier < actualHorSpeedMultiplier)
        horSpeedMultiplier += h > 0.08f ? 0.02f : 0.025f;
}

void LeftRightSteer::ResetStatics() { inputHorizontal = 0.f; }
