#pragma once
// A headless world with the run's camera arrangement: a turned pivot holding the main camera
// (tagged "MainCamera", with its rest rotation recorded by CameraValues).
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraMove.h"
#include "game/camera/CameraValues.h"
#include "game/camera/ChaseCamera.h"
#include "game/camera/SmoothLookAt.h"
#include "game/services/VessaBridge.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Monitor.h"
#include "tests/support/GameTestWorld.h"

// Degrees in (-180, 180], so 340 reads as -20.
inline float Signed(float degrees) { return Mathf::DeltaAngle(0.f, degrees); }

inline float AngleBetween(const Quaternion& a, const Quaternion& b) { return Quat::Angle(a, b); }

struct CamFxWorld : GameTestWorld {
    static inline const Vector3 kRest{24.f, 0.f, 0.f};

    GameObject* pivot = nullptr;
    GameObject* cam = nullptr;

    CamFxWorld() {
        pivot = GameObject::Create("Pivot");
        pivot->transform()->SetPosition({4.f, 7.5f, -3.f});
        pivot->transform()->SetRotation(Quat::Euler(0.f, 35.f, 0.f));
        cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetParent(pivot->transform(), false);
        cam->transform()->SetLocalPosition({0.f, 0.f, -12.5f});
        cam->transform()->SetLocalEulerAngles(kRest);
        cam->AddComponent<Camera>();
        cam->AddComponent<CameraValues>();
        Step();  // CameraValues records the rest rotation before its first frame
    }

    Quaternion CamLocal() const { return cam->transform()->localRotation(); }
    Quaternion RestRotation() const { return Quat::Euler(kRest); }

    // Steps until `seconds` of scaled time have passed since `t0` (frame count rounded).
    void StepScaled(float seconds) {
        const float real = seconds / Time::timeScale;
        Step(static_cast<int>(std::lround(real / kFrame)));
    }
};
