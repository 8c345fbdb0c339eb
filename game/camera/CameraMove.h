#pragma once
#include "engine/core/Component.h"

class CarController;
class GameObject;

// Sits on the car model and moves the model (not the camera): leans it as the phone is tipped
// and lifts its nose for a wheelie while the main camera shakes.
class CameraMove : public Component {
public:
    static constexpr float kLean = 15.f;         // degrees of yaw per g of sideways tilt
    static constexpr float kLeanRate = 20.f;     // per second
    static constexpr float kWheelieStep = 0.5f;  // the lift, the hold (twice this) and the return

    float angle = 0.f;  // target yaw of the lean, degrees
    bool isMobile = false;
    float steer = 0.f;
    static bool wheelie;  // from the start of a wheelie until its return ends
    Ref<GameObject> wheelieParticle;
    int wheelies = 0;  // wheelies started on this model

    void Start() override;
    void Update() override;

    virtual void DoWheelie();
    // Completion of the wheelie's camera shake.
    void ResetActualValue();

    static void ResetStatics();

private:
    float TargetLean() const;
    bool CarIsDying() const;
    Routine ReturnFromWheelie(float d);

    Ref<CarController> car_;  // the controller above the model
};
