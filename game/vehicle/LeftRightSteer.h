#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Transform;

// Side-steer: on a straight the player nudges the car across the road by tilting the phone, or
// with the "Horizontal" axis (arrow keys, A/D) elsewhere. It never acts in a corner, in a drift,
// or on a car that has stopped or wrecked.
class LeftRightSteer : public Component {
public:
    // The steps' limits were written per frame at 60 frames a second; here they are per 1/60 s.
    static constexpr float kReferenceFrame = 1.f / 60.f;
    static constexpr float kMaxStepPerFrame = 0.2f;
    static constexpr float kRideHeight = 0.05f;  // the car is held this far above roadY

    static float inputHorizontal;

    bool MobileControls = false;
    float inputX = 0.f;
    float handlingSelected = 5.f;
    float horSpeedMultiplier = 35.f;
    float actualHorSpeedMultiplier = 0.f;
    float printedSpeed = 20.f;
    Ref<Transform> playerCar;
    // Taken from the car at its start (the road under it); the default is only a placeholder.
    float roadY = -5.f;
    float halfRoadSize = 3.6f;
    float leftBoundary = -3.6f;
    float rightBoundary = 3.6f;
    float moveSpeed = 60.f;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void ResetStatics();

private:
    bool SteeringAllowed() const;
    void Smooth(float h);
    float Step() const;

    // Where the steps have taken the car across the road, while it steers on one straight.
    float target_ = 0.f;
    Vector3 heading_{0.f};
    bool steering_ = false;
};
